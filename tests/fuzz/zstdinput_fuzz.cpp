// A zstd file read whole through the input-file layer (its checks, and the read-ahead thread for large files).
#include "compressedread.h"
#include "fuzztarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    CompressedRead::check(std::string_view(reinterpret_cast<const char *>(data), size));
    return 0;
}
