// The program the launcher's tests start. Its options, in any order:
//   --print=TEXT      writes TEXT and a line break to standard output
//   --fill=N          writes a line of N characters 'x' to standard output
//   --sleep-ms=N      runs N milliseconds longer
//   --record=FILE     writes its arguments (each ended by a NUL byte), then its current
//                     folder and nice value (each on a line), to FILE; the file appears
//                     whole (written beside it and renamed)
//   --exit=N          ends with exit code N (default 0)
// Any other argument is only recorded. With QUARRIX_TEST_CHILD_RECORD set, it records
// to that file too (for starts whose arguments the test does not choose).
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <thread>

namespace {

std::string_view ValueOf(std::string_view argument, std::string_view option)
{
    return argument.starts_with(option) ? argument.substr(option.size()) : std::string_view();
}

void Record(const std::string &file, int argc, char **argv)
{
    const std::string partial = file + ".partial";
    {
        std::ofstream out(partial, std::ios::binary);
        for (int i = 1; i < argc; ++i)
            out << argv[i] << '\0';
        errno = 0;
        const int nice = getpriority(PRIO_PROCESS, 0);
        out << std::filesystem::current_path().string() << '\n' << nice << '\n';
    }
    std::filesystem::rename(partial, file);
}

} // namespace

int main(int argc, char **argv)
{
    int exitCode = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (const auto text = ValueOf(argument, "--print="); !text.empty())
            std::printf("%.*s\n", int(text.size()), text.data());
        else if (const auto fill = ValueOf(argument, "--fill="); !fill.empty())
            std::printf("%s\n", std::string(std::stoul(std::string(fill)), 'x').c_str());
        else if (const auto sleep = ValueOf(argument, "--sleep-ms="); !sleep.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(std::stol(std::string(sleep))));
        else if (const auto file = ValueOf(argument, "--record="); !file.empty())
            Record(std::string(file), argc, argv);
        else if (const auto code = ValueOf(argument, "--exit="); !code.empty())
            exitCode = std::stoi(std::string(code));
    }
    if (const char *file = std::getenv("QUARRIX_TEST_CHILD_RECORD"))
        Record(file, argc, argv);
    std::fflush(stdout);
    return exitCode;
}
