// Runs a fuzzer's harness over the inputs named on the command line, once
// each, without libFuzzer: the inputs of earlier findings, kept as tests.
// A finding aborts, and the test fails.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv)
{
    LLVMFuzzerInitialize(&argc, &argv);
    for (int index = 1; index < argc; ++index) {
        std::ifstream in(argv[index], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", argv[index]);
            return 1;
        }
        const std::string input((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
        std::printf("%s: no finding\n", argv[index]);
    }
    return 0;
}
