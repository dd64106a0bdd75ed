// The error types that end a run: the base class every face catches, the number-text
// conversion error and the trapped floating-point faults.
#pragma once

#include <stdexcept>
#include <string>

namespace orbitscope {

// Base of every error the computation raises; its message is shown to the user as it stands.
class Exception : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A text that is not a finite number.
class ConvertError : public Exception {
  public:
    using Exception::Exception;
};

// Overflow, invalid operation or division by zero in the computation's arithmetic.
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
