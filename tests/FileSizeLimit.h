#pragma once

#include <sys/resource.h>

#include <csignal>
#include <functional>

namespace verbamatic::test {

// Runs `write` with files limited to `bytes`, which fails writes past it the way a full disk
// does (SIGXFSZ is ignored meanwhile), and gives back what it returned.
template <typename Write>
auto WithFileSizeLimit(rlim_t bytes, Write write) -> decltype(write()) {
    struct rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit tight = old;
    tight.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &tight);
    auto result = write();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previousHandler);
    return result;
}

}  // namespace verbamatic::test
