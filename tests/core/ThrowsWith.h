// EXPECT_THROW_MSG(statement, Type, fragment): the statement throws a Type whose message
// contains `fragment`.
#pragma once

#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <string_view>

namespace orbitscope::testing {

template <class Error, class Statement>
::testing::AssertionResult ThrowsWith(Statement&& statement, std::string_view fragment) {
    try {
        statement();
    } catch (const Error& error) {
        if (std::string_view(error.what()).find(fragment) != std::string_view::npos) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure()
               << "the message \"" << error.what() << "\" does not contain \"" << fragment << "\"";
    } catch (const std::exception& other) {
        return ::testing::AssertionFailure() << "another error was thrown: " << other.what();
    }
    return ::testing::AssertionFailure() << "nothing was thrown";
}

}  // namespace orbitscope::testing

#define EXPECT_THROW_MSG(statement, Type, fragment) \
    EXPECT_TRUE(::orbitscope::testing::ThrowsWith<Type>([&] { statement; }, fragment))
