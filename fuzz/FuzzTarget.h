#pragma once

// One fuzz target: a function that takes any bytes and must neither crash nor
// break the rule it checks. Built two ways from the same source:
//  - with libFuzzer (ROTAMONDO_LIBFUZZER), each target its own program that
//    clang instruments with ASan and UBSan (scripts/fuzz.sh);
//  - in the normal build, all targets in one program that replays every file
//    of the corpora kept in the repository, so an input that once broke a
//    rule keeps being tried.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

using Target = int (*)(const std::uint8_t* data, std::size_t size);

// The input being replayed, named in a failure report (replay only).
const char* currentInput();

[[noreturn]] inline void fail(const char* check, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: check failed: %s (input: %s)\n", file, line, check, currentInput());
    std::fflush(stderr);
    std::abort();
}

inline QByteArray bytes(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// The input read as UTF-8 text (invalid sequences become U+FFFD).
inline QString text(const std::uint8_t* data, std::size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

#ifndef ROTAMONDO_LIBFUZZER
bool registerTarget(const char* name, Target target);
#endif

} // namespace fuzz

#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            ::fuzz::fail(#condition, __FILE__, __LINE__);                                                              \
    } while (false)

#ifdef ROTAMONDO_LIBFUZZER
#define ROTA_FUZZ_TARGET(name)                                                                                         \
    namespace fuzz {                                                                                                   \
    const char* currentInput()                                                                                         \
    {                                                                                                                  \
        return "(libFuzzer input)";                                                                                    \
    }                                                                                                                  \
    }                                                                                                                  \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
#else
#define ROTA_FUZZ_TARGET(name)                                                                                         \
    static int fuzz_##name(const std::uint8_t* data, std::size_t size);                                                \
    static const bool fuzz_registered_##name = ::fuzz::registerTarget(#name, &fuzz_##name);                            \
    static int fuzz_##name(const std::uint8_t* data, std::size_t size)
#endif
