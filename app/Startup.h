// The program's start-up and shutdown: the application object, the window Form1 and the
// message loop, all under one guard that reports an error and still ends with exit code 0.
#pragma once

#include <functional>

class TForm1;

namespace orbitscope {

// Points where tests step in; the program itself passes none.
struct StartupHooks {
    std::function<void()> beforeWindow;      // after the application object exists
    std::function<void(TForm1&)> afterShow;  // from the message loop, once the window shows
};

// Runs the program until its window closes. Returns the exit code, which is always 0.
int RunApplication(int& argc, char** argv, const StartupHooks& hooks = {});

}  // namespace orbitscope
