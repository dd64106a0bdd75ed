// The error types that end a run: the base class every face catches, the number-text
// conversion error and the trapped floating-point faults.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "platform/Box.h"

namespace orbitscope {

// Base of every error the computation raises; its message is shown to the user as it stands,
// after the name of the box whose text caused it, when one did.
class Exception : public std::runtime_error {
  public:
    explicit Exception(const std::string& message, std::optional<Box> box = std::nullopt)
        : std::runtime_error(message), box_(box) {}

    std::optional<Box> FromBox() const { return box_; }

  private:
    std::optional<Box> box_;
};

// A text that is not a finite number.
class ConvertError : public Exception {
  public:
    using Exception::Exception;
};

// Overflow, invalid operation or division by zero in the computation's arithmetic, or a box
// value too large for the double it is stored in.
class FloatingPointError : public Exception {
  public:
    using Exception::Exception;
};

// A run that would never end or would not fit in memory, refused by the guards on the sweeps.
class RunRefusedError : public Exception {
  public:
    using Exception::Exception;
};

// The user stopped the run; what it had drawn stays.
class RunStopped : public Exception {
  public:
    RunStopped() : Exception("Расчёт остановлен") {}
};

}  // namespace orbitscope
