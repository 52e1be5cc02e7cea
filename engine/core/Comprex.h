#pragma once

namespace QM {

// The engine's small LZ packer. Its stream is stored in data files, so the
// layout is fixed: groups of a control byte (bit 0 first; set = match) and up
// to eight items, a literal byte or a two-byte match
//   B0 = (length - 3) << 2 | offset >> 8,  B1 = offset & 0xFF
// with offsets 1-1023 back from the output position and lengths 3-66.
class Comprex {
public:
    // Packs n bytes into out (room for n bytes); returns the packed length,
    // or n with out holding the bytes themselves when packing does not pay.
    static unsigned int Pack(const void* in, void* out, unsigned int n);
    // Unpacks m packed bytes into n bytes of out; returns the bytes produced.
    // Damaged input stops decoding; nothing outside in[0, m) or out[0, n) is touched.
    static unsigned int Unpack(const void* in, void* out, unsigned int m, unsigned int n);

    // The form with size information: h reserved bytes (h = (r + 3) & ~4),
    // the unpacked size as u32 little-endian, then the output of Pack.
    // A null out is allocated with malloc (h + 4 + n bytes); 0 for n = 0
    // and for more than max_unpacked_size (nothing is allocated then).
    static unsigned int PackWithSizeInfo(const void* in, void*& out, unsigned int n, unsigned int r);
    // A null out is allocated with malloc for the stored size; a caller's out
    // must hold that size. Returns the bytes produced: 0 when the input is
    // shorter than h + 4, or when its size claims more than the input can hold
    // or more than max_unpacked_size (nothing is allocated then).
    static unsigned int UnpackWithSizeInfo(const void* in, void*& out, unsigned int m, unsigned int r);

    static unsigned int HeaderSize(unsigned int r) { return ((r + 3) & ~4u) + 4; }
    // The size stored in a form with size information, 0 when there is none.
    static unsigned int StoredSize(const void* in, unsigned int m, unsigned int r);

    // No text the engine reads comes near this; a size above it is damage.
    static constexpr unsigned int max_unpacked_size = 64u << 20;
};

}  // namespace QM
