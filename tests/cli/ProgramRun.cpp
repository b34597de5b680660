/*
 * Runs a child process with its three standard streams redirected and gathers what it wrote, how
 * it ended and its peak memory. The public calls funnel into RunProgramUnder, which makes the
 * pipes, spawns the child with its ends attached, and closes its own copies of those ends.
 * Exchange then moves the data until both outputs reach their end or the deadline passes, and
 * WaitFor reaps the child, killing it first after a timeout. Failing system calls during setup,
 * polling or waiting are thrown as std::runtime_error.
 */
#include "ProgramRun.h"
#include "TestFiles.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace ostrel::test {
namespace {

// Stretched with the sanitizers' slowness, as the tests' own bounds are, and
// still short of the test's own time limit, so that a hung program is
// reported as such.
constexpr auto kPatience = std::chrono::duration<double>(60 * kTimeScale);

// Reads errno, so call it directly after the failing call, before anything else can overwrite the
// value.
[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what + ": " + std::strerror(errno)); }

// Owns one file descriptor, with -1 meaning none. Declaring the moves removes the copies, so two
// objects cannot close the same number.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
    Descriptor(Descriptor&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        Close();
        descriptor_ = std::exchange(other.descriptor_, -1);
        return *this;
    }
    ~Descriptor() { Close(); }

    int get() const { return descriptor_; }
    void Close() {
        // Resetting to -1 makes a second Close harmless, which matters because the destructor
        // calls it again after an explicit Close.
        if (descriptor_ >= 0) ::close(descriptor_);
        descriptor_ = -1;
    }

private:
    int descriptor_ = -1;
};

struct Pipe {
    Descriptor read, write;
};

Pipe MakePipe() {
    int ends[2];
    // Close-on-exec keeps our ends out of the child. If it inherited the write end of its own
    // standard input, it would not see end of file after we close ours. The copies that dup2 makes
    // on 0, 1 and 2 do not carry the flag.
    if (::pipe2(ends, O_CLOEXEC) != 0) Fail("pipe");
    return {Descriptor(ends[0]), Descriptor(ends[1])};
}

// A pseudo-terminal: the program writes to the follower end, we read the leader.
Pipe MakeTerminal() {
    Descriptor leader(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    // The follower end can be opened only after the leader has been granted and unlocked. O_NOCTTY
    // on both opens keeps the terminal from becoming the test process's controlling terminal.
    if (leader.get() < 0 || ::grantpt(leader.get()) != 0 || ::unlockpt(leader.get()) != 0) Fail("pseudo-terminal");
    Descriptor follower(::open(::ptsname(leader.get()), O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (follower.get() < 0) Fail("pseudo-terminal follower");
    return {std::move(leader), std::move(follower)};
}

std::vector<std::string> EnvironmentWith(const std::vector<std::string>& added) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry) entries.emplace_back(*entry);
    entries.insert(entries.end(), added.begin(), added.end());
    return entries;
}

// The pointers refer into `texts`, which must outlive them and stay unchanged while they are in
// use. The closing null marks the end of the array for the spawn call.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

class SpawnActions {
public:
    SpawnActions() { ::posix_spawn_file_actions_init(&actions_); }
    ~SpawnActions() { ::posix_spawn_file_actions_destroy(&actions_); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;

    void Attach(int descriptor, int target) { ::posix_spawn_file_actions_adddup2(&actions_, descriptor, target); }
    // Changes the folder in the child alone; the test process keeps its own.
    void ChangeFolder(const std::string& folder) { ::posix_spawn_file_actions_addchdir_np(&actions_, folder.c_str()); }
    const posix_spawn_file_actions_t* get() const { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

// Feeds `input` and drains both outputs together, so that no pipe fills up.
class Exchange {
public:
    Exchange(Descriptor input, Descriptor output, Descriptor errors, std::string_view toWrite)
        : input_(std::move(input)),
          output_(std::move(output)),
          errors_(std::move(errors)),
          toWrite_(toWrite) {
        // With nothing to send, the program sees end of file on its standard input at once instead
        // of waiting for data.
        if (toWrite_.empty()) input_.Close();
    }

    // False when the deadline passed first.
    bool Run(ProgramResult& result) {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        // Input does not keep the loop going: a program may finish its output without having read
        // everything.
        while (output_.get() >= 0 || errors_.get() >= 0) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            // The remainder is cut to whole milliseconds, so 0.4 ms left counts as expired.
            if (left.count() <= 0) return false;
            // poll skips a negative descriptor and leaves its revents at 0, so closed streams can
            // stay in the array. An interrupted poll also leaves the zeros set here, and the loop
            // goes round again.
            pollfd watched[3] = {{input_.get(), POLLOUT, 0}, {output_.get(), POLLIN, 0}, {errors_.get(), POLLIN, 0}};
            if (::poll(watched, 3, static_cast<int>(left.count())) < 0 && errno != EINTR) Fail("poll");
            if (watched[0].revents) Feed();
            if (watched[1].revents) Drain(output_, result.output);
            if (watched[2].revents) Drain(errors_, result.errors);
        }
        return true;
    }

private:
    void Feed() {
        const ssize_t written = ::write(input_.get(), toWrite_.data(), toWrite_.size());
        if (written > 0) toWrite_.remove_prefix(static_cast<std::size_t>(written));
        // A failed write, such as EPIPE from a program that stopped reading, ends the feeding
        // without failing the run.
        if (written < 0 || toWrite_.empty()) input_.Close();
    }

    // A terminal leader reports EIO once the program has closed its end.
    static void Drain(Descriptor& from, std::string& into) {
        char buffer[65536];
        // One read per wake-up; whatever remains makes the next poll return at once.
        const ssize_t got = ::read(from.get(), buffer, sizeof buffer);
        if (got > 0) into.append(buffer, static_cast<std::size_t>(got));
        else if (got == 0 || (errno != EINTR && errno != EAGAIN)) from.Close();
    }

    Descriptor input_, output_, errors_;
    std::string_view toWrite_;
};

// Its exit code, and its peak resident memory in `result`.
void WaitFor(pid_t child, bool kill, ProgramResult& result) {
    if (kill) ::kill(child, SIGKILL);
    int status = 0;
    rusage usage{};
    while (::wait4(child, &status, 0, &usage) < 0)
        if (errno != EINTR) Fail("wait4");
    // A program ended by a signal, including our SIGKILL, has no exit status and is reported as
    // -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.peakResidentKiB = usage.ru_maxrss;
}

}  // namespace

ProgramResult RunProgram(const ProgramRun& run) { return RunProgramUnder({}, run); }

ProgramResult RunProgramUnder(const std::vector<std::string>& launcher, const ProgramRun& run) {
    // The setting applies to the whole process and remains after this call returns.
    std::signal(SIGPIPE, SIG_IGN);  // a program that stops reading its input must not end the test
    Pipe input = MakePipe(), output = MakePipe();
    Pipe errors = run.errorsToTerminal ? MakeTerminal() : MakePipe();
    SpawnActions actions;
    actions.Attach(input.read.get(), STDIN_FILENO);
    actions.Attach(output.write.get(), STDOUT_FILENO);
    actions.Attach(errors.write.get(), STDERR_FILENO);
    if (!run.folder.empty()) actions.ChangeFolder(run.folder);

    // The launcher's words come first: {"valgrind", "--tool=callgrind"} makes valgrind the spawned
    // program and ours its argument. With an empty launcher our program is argv[0].
    std::vector<std::string> argumentTexts = launcher;
    argumentTexts.push_back(OSTREL_CHECK_PROGRAM);
    argumentTexts.insert(argumentTexts.end(), run.arguments.begin(), run.arguments.end());
    std::vector<std::string> environmentTexts = EnvironmentWith(run.environment);
    // Taken once both lists are complete, since a later push_back could move the strings.
    std::vector<char*> argv = Pointers(argumentTexts), envp = Pointers(environmentTexts);

    pid_t child = 0;
    if (const int failed =
            ::posix_spawnp(&child, argumentTexts.front().c_str(), actions.get(), nullptr, argv.data(), envp.data())) {
        // posix_spawnp returns its error code instead of setting errno, which Fail reads.
        errno = failed;
        Fail("spawn " + argumentTexts.front());
    }
    // While we held a write end open, the matching read end would not report end of file, and
    // Exchange would run until its deadline.
    input.read.Close();
    output.write.Close();
    errors.write.Close();

    ProgramResult result;
    Exchange exchange(std::move(input.write), std::move(output.read), std::move(errors.read), run.input);
    result.timedOut = !exchange.Run(result);
    WaitFor(child, result.timedOut, result);
    return result;
}

ProgramResult RunCheck(std::vector<std::string> arguments, std::string folder) {
    return RunProgram({std::move(arguments), {}, std::move(folder), {}, false});
}

// Splits at newlines and keeps empty lines: "a\n\nb" gives "a", "" and "b". A final newline adds
// no extra line, so "a\n" gives just "a", and empty text gives no lines.
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

}  // namespace ostrel::test
