#pragma once

#include <zlib.h>

#include <cstdint>
#include <vector>

namespace engine::test {

// `data` compressed the way the files under test hold it: a gzip stream for windowBits 31, a
// zlib stream for 15. The readers' inflating is what the tests check; this side is plain zlib.
inline std::vector<uint8_t> deflateBytes(const std::vector<uint8_t>& data, int windowBits) {
    z_stream s{};
    deflateInit2(&s, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    std::vector<uint8_t> out(deflateBound(&s, data.size()) + 32);
    s.next_in = const_cast<Bytef*>(data.data());
    s.avail_in = static_cast<uInt>(data.size());
    s.next_out = out.data();
    s.avail_out = static_cast<uInt>(out.size());
    deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

}  // namespace engine::test
