// EXPECT_THROW_MSG(statement, Type, fragment): the statement throws a Type whose message
// contains `fragment`. EXPECT_THROW_FROM(statement, Type, box): it throws a Type raised by the
// text of `box`.
#pragma once

#include <gtest/gtest.h>

#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Errors.h"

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

// The statement throws a Type that names `box` as the one whose text caused it.
template <class Error, class Statement>
::testing::AssertionResult ThrowsFrom(Statement&& statement, std::optional<Box> box) {
    try {
        statement();
    } catch (const Error& error) {
        if (error.FromBox() == box) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "\"" << error.what() << "\" names "
               << (error.FromBox() ? "Edit" + std::to_string(static_cast<int>(*error.FromBox()))
                                   : std::string("no box"));
    } catch (const std::exception& other) {
        return ::testing::AssertionFailure() << "another error was thrown: " << other.what();
    }
    return ::testing::AssertionFailure() << "nothing was thrown";
}

}  // namespace orbitscope::testing

#define EXPECT_THROW_MSG(statement, Type, fragment) \
    EXPECT_TRUE(::orbitscope::testing::ThrowsWith<Type>([&] { statement; }, fragment))

#define EXPECT_THROW_FROM(statement, Type, box) \
    EXPECT_TRUE(::orbitscope::testing::ThrowsFrom<Type>([&] { statement; }, box))
