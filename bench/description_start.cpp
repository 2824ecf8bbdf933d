// Time from start-up to the start of the run for a script of one document, by the length and
// kind of its description: none, 1 MB of words, and unbroken text of 256 KB and 1 MB. The run
// has started when the program holds the test file open in the drive's root; the program is
// then killed (the test file is unnamed, so nothing is left behind).
// Usage: description_start [program] [rounds]; the program defaults to ../app/quorvex beside
// this one. Cases alternate within each round; the median of the rounds is printed.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "bench/BenchSupport.h"
#include "document/BenchFormat.h"
#include "document/ByteStream.h"
#include "engine/BenchRecord.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
constexpr auto GIVE_UP = std::chrono::seconds(180);

struct Case {
    const char* pszName;
    std::string strDescription;
};

std::string Repeated(const std::string& strUnit, size_t nBytes)
{
    std::string s;
    while (s.size() < nBytes)
        s += strUnit;
    s.resize(nBytes);
    return s;
}

void WriteDocument(const fs::path& path, const std::string& strDescription)
{
    BenchRecord record;
    record.SetDefaults(true);
    record.m_wXferFrom = record.m_wXferTo = 128;
    record.m_dwTotalLength = 65536;
    record.m_bDirectIO = record.m_bOverlapped = false;
    record.m_bNeither = true;
    record.m_strDescription = strDescription;
    ByteWriter writer;
    WriteBenchRecord(record, writer);
    std::ofstream(path, std::ios::binary) << writer.Bytes();
}

bool HoldsFileIn(pid_t pid, const std::string& strDir)
{
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        std::error_code ecLink;
        if (fs::read_symlink(entry.path(), ecLink).string().rfind(strDir + "/", 0) == 0)
            return true;
    }
    return false;
}

// Seconds from the program's start to its run's start; negative when it never started.
double TimeToRun(const std::string& strProgram, const fs::path& dir, const std::string& strDescription)
{
    WriteDocument(dir / "doc.bmk", strDescription);
    std::ofstream(dir / "run.txt") << (dir / "doc.bmk").string() << "\r\n";
    std::vector<std::string> env;
    for (char** p = environ; *p; ++p) {
        const std::string s = *p;
        if (s.rfind("DISPLAY=", 0) != 0 && s.rfind("WAYLAND_DISPLAY=", 0) != 0 && s.rfind("QUORVEX_", 0) != 0 &&
            s.rfind("XDG_RUNTIME_DIR=", 0) != 0)
            env.push_back(s);
    }
    env.push_back("QUORVEX_DRIVES=c=" + (dir / "drive").string());
    env.push_back("XDG_RUNTIME_DIR=" + (dir / "runtime").string());
    std::vector<char*> envp;
    for (std::string& s : env)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string strScript = (dir / "run.txt").string();
    char* argv[] = {const_cast<char*>(strProgram.c_str()), strScript.data(), nullptr};

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, strProgram.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
        return -1;
    double dSeconds = -1;
    while (std::chrono::steady_clock::now() - start < GIVE_UP) {
        if (HoldsFileIn(pid, (dir / "drive").string())) {
            dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            break;
        }
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return dSeconds;
}

}

int main(int argc, char** argv)
{
    const std::string strProgram =
        argc > 1 ? argv[1] : (fs::canonical("/proc/self/exe").parent_path().parent_path() / "app/quorvex").string();
    const int nRounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    char szDir[] = "/tmp/quorvex-description-XXXXXX";
    if (!mkdtemp(szDir))
        return 1;
    const fs::path dir = szDir;
    fs::create_directory(dir / "drive");
    fs::create_directory(dir / "runtime");
    fs::permissions(dir / "runtime", fs::perms::owner_all);

    const std::vector<Case> aCases = {
        {"no description", ""},
        {"1 MB of words", Repeated("word ", 1 << 20)},
        {"256 KB unbroken", std::string(256 << 10, 'x')},
        {"1 MB unbroken", std::string(1 << 20, 'x')},
    };
    std::vector<std::vector<double>> aTimes(aCases.size());
    for (int nRound = 0; nRound < nRounds; ++nRound)
        for (size_t i = 0; i < aCases.size(); ++i)
            aTimes[i].push_back(TimeToRun(strProgram, dir, aCases[i].strDescription));

    std::printf("%-18s %10s   %s\n", "description", "median s", "rounds");
    for (size_t i = 0; i < aCases.size(); ++i) {
        std::printf("%-18s %10.2f  ", aCases[i].pszName, bench::Median(aTimes[i]));
        for (const double d : aTimes[i])
            std::printf(" %.2f", d);
        std::printf("\n");
    }
    fs::remove_all(dir);
    return 0;
}
