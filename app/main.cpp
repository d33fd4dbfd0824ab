/*
 * Runs the program on a desktop backend, ended once RunProgram returns.
 */
#include "app/CDesktopBackend.h"
#include "app/Program.h"

int main(int argc, char** argv) {
    CDesktopBackend desktop;
    const int status = RunProgram(argc, argv, desktop.Table());
    desktop.End();
    return status;
}
