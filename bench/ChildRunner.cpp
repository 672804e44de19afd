// quelvo-bench-child <report file> <program> [arguments...]: runs the program as its own
// child, waits for it and writes "<exit code> <peak resident KB> <milliseconds>" to the
// report file; the program's output goes where this one's goes.
//
// The benchmark starts its children through this small process because a child's peak
// resident size (wait4's ru_maxrss) also counts the memory of the process it was started
// from, up to the moment it runs the program: started from the benchmark itself, every
// child would show the benchmark's own memory. Started from here it shows a megabyte or so.

#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: quelvo-bench-child <report file> <program> [arguments...]\n");
        return 2;
    }
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t pid = fork();
    if (pid < 0)
        return 2;
    if (pid == 0) {
        execv(argv[2], argv + 2);
        std::perror(argv[2]);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return 2;
    timespec end{};
    clock_gettime(CLOCK_MONOTONIC, &end);
    const double ms = double(end.tv_sec - start.tv_sec) * 1e3 + double(end.tv_nsec - start.tv_nsec) / 1e6;
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    FILE* report = std::fopen(argv[1], "w");
    if (!report)
        return 2;
    std::fprintf(report, "%d %ld %.3f\n", code, usage.ru_maxrss, ms);
    std::fclose(report);
    return 0;
}
