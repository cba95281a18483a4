// assetc: compiles content/ into the app's read-only data folder.
#include <cstring>
#include <exception>
#include <iostream>
#include <string>

#include "assetc/BuildError.h"
#include "assetc/Builder.h"

namespace {

constexpr const char* kUsage = "usage: assetc build --content DIR --out DIR --work DIR\n";

// Flags come in pairs with their values, in any order, and a repeated flag keeps its last value.
// An unknown flag or one without a value fails.
bool ParseArgs(int argc, char** argv, Assetc::BuildOptions& options) {
    if (argc < 2 || std::strcmp(argv[1], "build") != 0) return false;
    for (int i = 2; i < argc; i += 2) {
        if (i + 1 >= argc) return false;
        std::string flag = argv[i];
        if (flag == "--content")
            options.content = argv[i + 1];
        else if (flag == "--out")
            options.out = argv[i + 1];
        else if (flag == "--work")
            options.work = argv[i + 1];
        else
            return false;
    }
    // All three folders must be given, since there are no defaults to fall back on.
    return !options.content.empty() && !options.out.empty() && !options.work.empty();
}

}  // namespace

// The exit code tells a calling script what happened: 2 for bad arguments, 1 for a build that
// threw, 0 for success. Errors go to stderr, so stdout carries only the summary.
int main(int argc, char** argv) {
    Assetc::BuildOptions options;
    if (!ParseArgs(argc, argv, options)) {
        std::cerr << kUsage;
        return 2;
    }
    try {
        Assetc::BuildOutput out = Assetc::Builder::Build(options);
        std::cout << "assetc: " << out.archives().size() << " archives in " << options.out.string()
                  << "\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "assetc: error: " << e.what() << "\n";
        return 1;
    }
}
