// Test pieces run in a child process as an ordinary user.
#include "support/Unprivileged.h"

#include <sys/wait.h>
#include <unistd.h>

namespace {
constexpr uid_t NobodyId = 65534;   // nobody and nogroup
}  // namespace

std::string AsUnprivileged(const std::function<int()>& body, int& status) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return "pipe failed";
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeFds[1], 2);
        close(pipeFds[0]);
        // The group goes first: after setuid the process may no longer change it.
        if (geteuid() == 0 && (setgid(NobodyId) != 0 || setuid(NobodyId) != 0)) _exit(CouldNotDropPrivileges);
        _exit(body());
    }
    // While the parent holds a write end, read would never report the end.
    close(pipeFds[1]);
    std::string out;
    char buffer[512];
    // Draining the pipe before waitpid keeps a child with much output from blocking on a full
    // pipe.
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, size_t(n));
    close(pipeFds[0]);
    int wstatus = 0;
    waitpid(child, &wstatus, 0);
    status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    return out;
}
