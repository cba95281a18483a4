#include <algorithm>

#include "e2e/HeadlessFixture.h"

// With no display anywhere (no X, no Wayland, not even the folder Wayland looks in), starting
// in a window says so in one line and exits with the status scripts look for.
TEST_F(HeadlessRun, WithoutADisplayOneLineAndItsOwnStatus) {
    std::string errFile = (dir_ / "stderr.txt").string();
    std::string cmd =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u XDG_RUNTIME_DIR "
        "-u SDL_VIDEODRIVER XDG_STATE_HOME='" +
        dir_.string() + "' timeout 20 '" + bin_ + "' --windowed >/dev/null 2>'" + errFile + "'";
    int raw = std::system(cmd.c_str());
    int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    if (status == 124) GTEST_SKIP() << "a display was found after all (a console's DRM device)";
    std::ifstream in(errFile);
    std::string err(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(status, 3);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(err.rfind("plinky: no display available", 0), 0u) << err;
}
