// carrowdeen: the desktop and headless host.
#include <CLI/CLI.hpp>

#include <cstdio>

int main(int argc, char** argv) {
    CLI::App app{"Carrowdeen"};
    bool headless = false;
    app.add_flag("--headless", headless, "Run without a window");
    CLI11_PARSE(app, argc, argv);
    if (!headless) {
        std::fprintf(stderr, "carrowdeen: the window host is not built yet; use --headless\n");
        return 1;
    }
    return 0;
}
