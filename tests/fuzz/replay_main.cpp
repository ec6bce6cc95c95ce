// Runs the hits file fuzz target without libFuzzer, on any compiler and
// machine (tools/cross-test runs it under qemu-user, where libFuzzer is not
// at hand): on each seed named, then on variants of each made by a fixed
// sequence of random edits with the bytes that shape a record. A reading
// that differs from the reference aborts, as under libFuzzer.
// Usage: hits_file_replay [--variants N] FILE...
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// Its closing NUL is one of them.
constexpr char kShapingBytes[] = "\",\r\n \t\x1A" "09aZ/";

void Run(const std::string& bytes) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// One to eight edits: a byte replaced, inserted or removed, or a piece
// repeated; the new bytes mostly quotes, separators, line ends, NULs and the
// like, now and then any byte.
std::string Variant(std::string bytes, std::mt19937& random) {
    const auto below = [&](std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(random() % n); };
    const auto byte = [&] {
        return random() % 4 == 0 ? static_cast<char>(random()) : kShapingBytes[below(sizeof kShapingBytes)];
    };
    for (std::size_t edits = 1 + below(8); edits > 0; --edits) {
        const std::size_t at = below(bytes.size() + 1);
        switch (random() % 4) {
        case 0:
            if (at < bytes.size()) bytes[at] = byte();
            break;
        case 1:
            bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), byte());
            break;
        case 2:
            if (at < bytes.size()) bytes.erase(at, 1 + below(4));
            break;
        default:
            bytes.insert(at, bytes.substr(below(bytes.size()), 1 + below(80)));
            break;
        }
    }
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    int variants = 0;
    std::vector<std::string> seeds;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--variants") == 0 && i + 1 < argc) {
            variants = std::atoi(argv[++i]);
            continue;
        }
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[i]);
            return 2;
        }
        seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (seeds.empty()) {
        std::fprintf(stderr, "Usage: %s [--variants N] FILE...\n", argv[0]);
        return 2;
    }
    std::mt19937 random(1958);
    for (const std::string& seed : seeds) {
        Run(seed);
        for (int k = 0; k < variants; ++k) Run(Variant(seed, random));
    }
    std::printf("%zu seeds and %d variants of each read as the reference reads them\n", seeds.size(), variants);
    return 0;
}
