#pragma once

namespace platform {

// Makes archive operations fail on purpose while it lives, so tests can reach
// the failure paths of the code above and below it. One injector at a time.
class FaultInjector {
public:
    enum Fault {
        OpenFails,     // open: permission denied
        ReadFails,     // read: I/O error
        WriteFails,    // write: no space left on the device
        SyncFails,     // sync: I/O error
        LockBusy,      // lock: another open of the file holds it
        ShortTransfer, // read and write move at most a few bytes per call
        Interrupted,   // every other read and write call is interrupted by a signal
    };
    enum Repeat { Once, Always };

    // The first `spare` calls the fault could strike go through untouched, so
    // a test can fail the third write of an operation rather than the first.
    explicit FaultInjector(Fault fault, Repeat repeat = Always, int spare = 0);
    ~FaultInjector();
    FaultInjector(const FaultInjector&) = delete;
    FaultInjector& operator=(const FaultInjector&) = delete;

    // How many times the fault was injected so far.
    int hits() const;
};

// Asked by the archive file at each call `fault` can strike: true when the
// living injector makes this call fail (with ShortTransfer: move a few bytes
// only; with Interrupted: one call in two). Each true counts as a hit, and an
// injector made to strike Once is spent by it.
bool injectFault(FaultInjector::Fault fault);

} // namespace platform
