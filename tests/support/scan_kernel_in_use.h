// Makes the record scan use one kernel while it lives, then the fastest this
// machine runs again, so that a test can read through each kernel in turn.
#pragma once

#include "reader/scan_index.h"

namespace tunario::testing {

struct ScanKernelInUse {
    explicit ScanKernelInUse(ScanKernel kernel) { UseScanKernel(kernel); }
    ~ScanKernelInUse() { UseScanKernel(RunnableScanKernels().back()); }
    ScanKernelInUse(const ScanKernelInUse&) = delete;
    ScanKernelInUse& operator=(const ScanKernelInUse&) = delete;
};

}  // namespace tunario::testing
