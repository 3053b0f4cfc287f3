#include "ParentDeath.h"

#include "OwnTemporaryFolder.h"

#include <csignal>
#include <pthread.h>
#include <sys/prctl.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {
constexpr int DeathSignal = SIGTERM;

// Lives until the process ends, for the thread that may remove it at any moment.
const OwnTemporaryFolder* heldFolder = nullptr;

sigset_t DeathSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, DeathSignal);
    return set;
}

// The kernel's notice comes in the dying parent's name (the parent itself ends this process with
// SIGKILL, never with this signal). It may come while the parent still counts as this process's
// parent: the thread that started this process may end before the parent's other threads, and
// the process is handed to one of those first. The same signal from anyone else while the parent
// lives ends the process as it asks, and the folder is left to the parent, which removes it once
// the process is gone.
bool ParentDies(const siginfo_t& arrival, pid_t parent) {
    return (arrival.si_code == SI_USER && arrival.si_pid == parent) || getppid() != parent;
}

[[noreturn]] void EndBySignal(bool removeFolder) {
    if (removeFolder)
        heldFolder->Remove();
    std::signal(DeathSignal, SIG_DFL);
    const sigset_t death = DeathSignalSet();
    pthread_sigmask(SIG_UNBLOCK, &death, nullptr);
    raise(DeathSignal);
    _exit(128 + DeathSignal);
}

void WaitForTheSignal(pid_t parent) {
    const sigset_t death = DeathSignalSet();
    siginfo_t arrival{};
    while (sigwaitinfo(&death, &arrival) < 0) {
    }
    EndBySignal(ParentDies(arrival, parent));
}
} // namespace

bool EndWithParent(pid_t parent, const QByteArray& temporaryFolder) {
    const sigset_t death = DeathSignalSet();
    if (pthread_sigmask(SIG_BLOCK, &death, nullptr) != 0)
        return false;
    heldFolder = new OwnTemporaryFolder(temporaryFolder);
    try {
        std::thread(WaitForTheSignal, parent).detach();
    } catch (const std::system_error&) {
        return false;
    }
    if (prctl(PR_SET_PDEATHSIG, DeathSignal) != 0)
        return false;
    // A parent that died before the request is seen as a parent of another id (the process that
    // took this one in).
    if (getppid() != parent) {
        heldFolder->Remove();
        return false;
    }
    return true;
}
