/*
 * Holds the one active fault in a mutex-guarded global. The injector's constructor fills it, its
 * destructor resets it, and injectFault consults it on each call the fault could strike. A call
 * for another fault, or while none is active, returns false and counts nothing.
 */
#include "storage/FaultInjector.h"

#include <mutex>

namespace platform {
namespace {

struct FaultState {
    bool active = false;
    FaultInjector::Fault fault = FaultInjector::OpenFails;
    FaultInjector::Repeat repeat = FaultInjector::Always;
    int hits = 0;
    bool flip = false;
    int spare = 0;
};
FaultState g_fault;
// A scan may read from several threads at once.
std::mutex g_faultMutex;

} // namespace

bool injectFault(FaultInjector::Fault fault)
{
    const std::lock_guard<std::mutex> hold(g_faultMutex);
    if (!g_fault.active || g_fault.fault != fault)
        return false;
    // Spare calls are used up before any hit: with spare 2, the first two calls pass and the third
    // strikes.
    if (g_fault.spare > 0) {
        --g_fault.spare;
        return false;
    }
    if (fault == FaultInjector::Interrupted) {
        g_fault.flip = !g_fault.flip; // every other call goes through
        if (!g_fault.flip)
            return false;
    }
    ++g_fault.hits;
    if (g_fault.repeat == FaultInjector::Once)
        g_fault.active = false;
    return true;
}

FaultInjector::FaultInjector(Fault fault, Repeat repeat, int spare)
{
    const std::lock_guard<std::mutex> hold(g_faultMutex);
    g_fault = FaultState{true, fault, repeat, 0, false, spare};
}

FaultInjector::~FaultInjector()
{
    const std::lock_guard<std::mutex> hold(g_faultMutex);
    g_fault = FaultState{};
}

int FaultInjector::hits() const
{
    const std::lock_guard<std::mutex> hold(g_faultMutex);
    return g_fault.hits;
}

} // namespace platform
