#include "TestRegistry.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct RegisteredTest {
    std::string name;
    velto::testing::TestRun run;
};

std::vector<RegisteredTest> &registeredTests()
{
    static std::vector<RegisteredTest> tests;
    return tests;
}

std::string fileStem(std::string_view path)
{
    const auto slash = path.find_last_of('/');
    if (slash != std::string_view::npos)
        path.remove_prefix(slash + 1);
    return std::string(path.substr(0, path.find('.')));
}

const RegisteredTest *findTest(std::string_view name)
{
    const auto &tests = registeredTests();
    if (name.empty())
        return tests.size() == 1 ? &tests.front() : nullptr;
    for (const RegisteredTest &test : tests) {
        if (test.name == name)
            return &test;
    }
    return nullptr;
}

} // namespace

bool velto::testing::registerTest(const char *file, TestRun run)
{
    registeredTests().push_back({fileStem(file), run});
    return true;
}

// `--velto-test NAME` picks the test; every other argument goes to Qt Test. An executable holding a
// single test runs it without one.
int main(int argc, char **argv)
{
    std::vector<char *> arguments(argv, argv + argc);
    std::string name;
    for (auto it = arguments.begin() + (argc > 0 ? 1 : 0); it != arguments.end(); ++it) {
        if (std::string_view(*it) == "--velto-test" && it + 1 != arguments.end()) {
            name = *(it + 1);
            arguments.erase(it, it + 2);
            break;
        }
    }
    const RegisteredTest *test = findTest(name);
    if (!test) {
        std::fprintf(stderr, "%s: no test \"%s\"; choose one with --velto-test NAME:\n",
            argc > 0 ? argv[0] : "", name.c_str());
        for (const RegisteredTest &registered : registeredTests())
            std::fprintf(stderr, "  %s\n", registered.name.c_str());
        return 2;
    }
    // Qt names the application after the program's file: each test keeps its own name, and so its
    // own settings and data folders.
    std::string program = argc > 0 ? argv[0] : "";
    program = program.substr(0, program.find_last_of('/') + 1) + test->name;
    if (arguments.empty())
        arguments.push_back(nullptr);
    arguments.front() = program.data();
    const int count = int(arguments.size());
    arguments.push_back(nullptr);
    return test->run(count, arguments.data());
}
