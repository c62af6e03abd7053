// Preloaded (LD_PRELOAD) into a program that a kill test runs: right after the n-th call
// that changes what a name in the file system refers to (rename, link, unlink: the calls
// that commit SQLite transactions, replace files and remove marks), where n is the value
// of ORVANTA_KILL_AFTER, the process kills itself with SIGKILL. Everything up to that call
// is on the disk, nothing after it.
#include <dlfcn.h>

#include <atomic>
#include <csignal>
#include <cstdlib>

namespace {

std::atomic<long> &callsLeft()
{
    static std::atomic<long> left {[] {
        const char *value = std::getenv("ORVANTA_KILL_AFTER");
        return value ? std::atol(value) : -1L;
    }()};
    return left;
}

void counted()
{
    if (callsLeft().load() > 0 && --callsLeft() == 0)
        std::raise(SIGKILL);
}

template<typename F>
F real(const char *name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

int rename(const char *from, const char *to)
{
    static const auto f = real<int (*)(const char *, const char *)>("rename");
    const int r = f(from, to);
    counted();
    return r;
}

int renameat(int fromDir, const char *from, int toDir, const char *to)
{
    static const auto f = real<int (*)(int, const char *, int, const char *)>("renameat");
    const int r = f(fromDir, from, toDir, to);
    counted();
    return r;
}

int renameat2(int fromDir, const char *from, int toDir, const char *to, unsigned int flags)
{
    static const auto f = real<int (*)(int, const char *, int, const char *, unsigned int)>("renameat2");
    const int r = f(fromDir, from, toDir, to, flags);
    counted();
    return r;
}

int link(const char *from, const char *to)
{
    static const auto f = real<int (*)(const char *, const char *)>("link");
    const int r = f(from, to);
    counted();
    return r;
}

int linkat(int fromDir, const char *from, int toDir, const char *to, int flags)
{
    static const auto f = real<int (*)(int, const char *, int, const char *, int)>("linkat");
    const int r = f(fromDir, from, toDir, to, flags);
    counted();
    return r;
}

int unlink(const char *name)
{
    static const auto f = real<int (*)(const char *)>("unlink");
    const int r = f(name);
    counted();
    return r;
}

int unlinkat(int dir, const char *name, int flags)
{
    static const auto f = real<int (*)(int, const char *, int)>("unlinkat");
    const int r = f(dir, name, flags);
    counted();
    return r;
}
}
