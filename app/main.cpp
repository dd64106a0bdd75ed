// The window program's entry point. It takes no options: everything comes from the window.
#include "app/Startup.h"

int main(int argc, char** argv) {
    return orbitscope::RunApplication(argc, argv);
}
