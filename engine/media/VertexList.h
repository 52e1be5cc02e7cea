#pragma once

#include <cstring>
#include <new>

#include "engine/core/Vector.h"
#include "engine/media/RAL.h"

// Interleaved vertex lists: the form in which geometry reaches the render
// layer. The list type fixes which components a vertex has and how many
// numbers each holds; vertices are written in order by the Vertex_ members.

namespace QM {

class VertexListBase {
public:
    // With a buffer the list writes into it and never frees it; its room in
    // vertices, when given, bounds the writes and reads as for an own buffer.
    explicit VertexListBase(void* buffer = nullptr, unsigned int room = 0);
    virtual ~VertexListBase();
    VertexListBase(const VertexListBase&) = delete;
    VertexListBase& operator=(const VertexListBase&) = delete;

    // Room for count vertices, uninitialised; the old buffer is freed unless it
    // was supplied, and the new one is the list's own. Count and write offset
    // stay as they were. On failure the list has no buffer and no room.
    virtual void Allocate(unsigned int count) = 0;
    // Points the render layer's arrays at the buffer.
    virtual void Bind() = 0;
    // Appending writes the components the layout has and leaves the others as
    // they are. A vertex beyond the allocated room is not written.
    virtual void Vertex_3p(float x, float y, float z) = 0;
    virtual void Vertex_3p2t3n(float x, float y, float z, float u, float v, float nx, float ny, float nz) = 0;
    virtual void ScaleVertices(const Vector3D<float>& scale) = 0;
    // Component-wise, without renormalising.
    virtual void ScaleNormals(const Vector3D<float>& scale) = 0;
    virtual void ReverseNormals() = 0;
    // A debugging aid: every normal as a green line of the given length.
    virtual void ShowNormals(float length) = 0;
    // Components the layout lacks, and vertices beyond the room, read as 0.
    virtual Vector3D<float> GetCoord(unsigned int index) const = 0;
    virtual Vector2D<float> GetTexCoord(unsigned int index) const = 0;
    virtual Vector3D<float> GetNormal(unsigned int index) const = 0;

    unsigned char* vertices = nullptr;
    unsigned int vertex_count = 0;  // vertices written
    unsigned int write_offset = 0;  // byte offset of the next vertex
    RAL::VertexMode mode = RAL::VertexMode_Triangles;
    bool external = false;
    // Vertices the buffer holds; 0 for a supplied buffer of unknown room,
    // whose writer then answers for every index.
    unsigned int capacity = 0;

protected:
    // Replaces the buffer with an own one of count x stride bytes.
    void AllocateBytes(unsigned int count, unsigned int stride);
    bool Unbounded() const { return external && capacity == 0; }
    bool HasRoom(unsigned int index) const { return Unbounded() || index < capacity; }
    // The written vertices that lie in the buffer.
    unsigned int Readable() const
    {
        return Unbounded() || vertex_count <= capacity ? vertex_count : capacity;
    }
};

namespace detail {

template <typename T>
struct AttribTypeOf;
template <>
struct AttribTypeOf<float> {
    static constexpr RAL::AttribType value = RAL::AttribType_Float;
};
template <>
struct AttribTypeOf<unsigned char> {
    static constexpr RAL::AttribType value = RAL::AttribType_UnsignedByte;
};
template <>
struct AttribTypeOf<short> {
    static constexpr RAL::AttribType value = RAL::AttribType_Short;
};
template <>
struct AttribTypeOf<signed char> {
    static constexpr RAL::AttribType value = RAL::AttribType_Byte;
};
template <>
struct AttribTypeOf<unsigned short> {
    static constexpr RAL::AttribType value = RAL::AttribType_UnsignedShort;
};

}  // namespace detail

// One vertex: PosN components of PosT, then TexN of TexT, ColN of ColT and
// NrmN of NrmT, without gaps; a count of 0 leaves the component out.
template <typename PosT, unsigned PosN, typename TexT, unsigned TexN, typename ColT, unsigned ColN, typename NrmT,
          unsigned NrmN>
class VertexList : public VertexListBase {
public:
    static constexpr unsigned int tex_offset = PosN * sizeof(PosT);
    static constexpr unsigned int col_offset = tex_offset + TexN * sizeof(TexT);
    static constexpr unsigned int nrm_offset = col_offset + ColN * sizeof(ColT);
    static constexpr unsigned int stride = nrm_offset + NrmN * sizeof(NrmT);

    explicit VertexList(void* buffer = nullptr, unsigned int room = 0) : VertexListBase(buffer, room) {}

    void Allocate(unsigned int count) override { AllocateBytes(count, stride); }

    void Bind() override
    {
        RAL::VertexPointer(PosN, detail::AttribTypeOf<PosT>::value, stride, vertices);
        if (TexN > 0) {
            RAL::TexCoordPointer(TexN, detail::AttribTypeOf<TexT>::value, stride, vertices + tex_offset);
            RAL::EnableArray(RAL::VertexElement_TexCoord);
        } else {
            RAL::DisableArray(RAL::VertexElement_TexCoord);
        }
        if (ColN > 0) {
            RAL::ColorPointer(ColN, detail::AttribTypeOf<ColT>::value, stride, vertices + col_offset);
            RAL::EnableArray(RAL::VertexElement_Color);
        } else {
            RAL::DisableArray(RAL::VertexElement_Color);
        }
        if (NrmN > 0) {
            RAL::NormalPointer(detail::AttribTypeOf<NrmT>::value, stride, vertices + nrm_offset);
            RAL::EnableArray(RAL::VertexElement_Normal);
        } else {
            RAL::DisableArray(RAL::VertexElement_Normal);
        }
    }

    void Vertex_3p(float x, float y, float z) override
    {
        if (!HasRoom(vertex_count))
            return;
        const float p[3] = {x, y, z};
        Put<PosT, PosN < 3 ? PosN : 3>(write_offset, p);
        Advance();
    }

    void Vertex_3p2t3n(float x, float y, float z, float u, float v, float nx, float ny, float nz) override
    {
        if (!HasRoom(vertex_count))
            return;
        const float p[3] = {x, y, z}, t[2] = {u, v}, n[3] = {nx, ny, nz};
        Put<PosT, PosN < 3 ? PosN : 3>(write_offset, p);
        Put<TexT, TexN < 2 ? TexN : 2>(write_offset + tex_offset, t);
        Put<NrmT, NrmN < 3 ? NrmN : 3>(write_offset + nrm_offset, n);
        Advance();
    }

    void ScaleVertices(const Vector3D<float>& scale) override { Multiply<PosT, PosN>(0, scale); }
    void ScaleNormals(const Vector3D<float>& scale) override { Multiply<NrmT, NrmN>(nrm_offset, scale); }
    void ReverseNormals() override { Multiply<NrmT, NrmN>(nrm_offset, Vector3D<float>{-1.0f, -1.0f, -1.0f}); }

    void ShowNormals(float length) override
    {
        unsigned int n = Readable();
        if (NrmN == 0 || n == 0)
            return;
        float* lines = new (std::nothrow) float[size_t(n) * 6];
        if (lines == nullptr)
            return;
        for (unsigned int i = 0; i < n; ++i) {
            Vector3D<float> p = GetCoord(i), n = GetNormal(i);
            float* l = lines + size_t(i) * 6;
            l[0] = p.x;
            l[1] = p.y;
            l[2] = p.z;
            l[3] = p.x + length * n.x;
            l[4] = p.y + length * n.y;
            l[5] = p.z + length * n.z;
        }
        RAL::VertexPointer(3, RAL::AttribType_Float, 0, lines);
        RAL::DisableArray(RAL::VertexElement_TexCoord);
        RAL::DisableArray(RAL::VertexElement_Color);
        RAL::DisableArray(RAL::VertexElement_Normal);
        RAL::Color4ub(0, 255, 0, 255);
        RAL::DrawArrays(RAL::VertexMode_Lines, 0, 2 * n);
        // The layer must not keep pointing at the freed lines.
        RAL::VertexPointer(PosN, detail::AttribTypeOf<PosT>::value, stride, vertices);
        delete[] lines;
    }

    Vector3D<float> GetCoord(unsigned int index) const override
    {
        float c[3] = {0.0f, 0.0f, 0.0f};
        if (HasRoom(index))
            Get<PosT, PosN < 3 ? PosN : 3>(size_t(index) * stride, c);
        return {c[0], c[1], c[2]};
    }

    Vector2D<float> GetTexCoord(unsigned int index) const override
    {
        float c[2] = {0.0f, 0.0f};
        if (HasRoom(index))
            Get<TexT, TexN < 2 ? TexN : 2>(size_t(index) * stride + tex_offset, c);
        return {c[0], c[1]};
    }

    Vector3D<float> GetNormal(unsigned int index) const override
    {
        float c[3] = {0.0f, 0.0f, 0.0f};
        if (HasRoom(index))
            Get<NrmT, NrmN < 3 ? NrmN : 3>(size_t(index) * stride + nrm_offset, c);
        return {c[0], c[1], c[2]};
    }

private:
    void Advance()
    {
        write_offset += stride;
        ++vertex_count;
    }

    template <typename T, unsigned N>
    void Put(size_t offset, const float* values)
    {
        for (unsigned i = 0; i < N; ++i) {
            T v = static_cast<T>(values[i]);
            std::memcpy(vertices + offset + i * sizeof(T), &v, sizeof v);
        }
    }

    template <typename T, unsigned N>
    void Get(size_t offset, float* out) const
    {
        for (unsigned i = 0; i < N; ++i) {
            T v;
            std::memcpy(&v, vertices + offset + i * sizeof(T), sizeof v);
            out[i] = static_cast<float>(v);
        }
    }

    template <typename T, unsigned N>
    void Multiply(size_t offset, const Vector3D<float>& by)
    {
        const float f[3] = {by.x, by.y, by.z};
        constexpr unsigned k = N < 3 ? N : 3;
        unsigned int n = Readable();
        for (unsigned int v = 0; v < n; ++v) {
            float c[3];
            Get<T, k>(size_t(v) * stride + offset, c);
            for (unsigned i = 0; i < k; ++i)
                c[i] *= f[i];
            Put<T, k>(size_t(v) * stride + offset, c);
        }
    }
};

// The instances the system uses.
typedef VertexList<float, 2u, float, 2u, unsigned char, 0u, float, 0u> VertexList2p2t;
typedef VertexList<float, 2u, float, 2u, float, 4u, float, 0u> VertexList2p2t4c;
typedef VertexList<float, 3u, float, 0u, unsigned char, 0u, float, 0u> VertexList3p;
typedef VertexList<float, 3u, float, 2u, unsigned char, 0u, float, 0u> VertexList3p2t;
typedef VertexList<float, 3u, float, 0u, unsigned char, 0u, float, 3u> VertexList3p3n;
typedef VertexList<float, 3u, float, 2u, unsigned char, 0u, float, 3u> VertexList3p2t3n;

extern template class VertexList<float, 2u, float, 2u, unsigned char, 0u, float, 0u>;
extern template class VertexList<float, 2u, float, 2u, float, 4u, float, 0u>;
extern template class VertexList<float, 3u, float, 0u, unsigned char, 0u, float, 0u>;
extern template class VertexList<float, 3u, float, 2u, unsigned char, 0u, float, 0u>;
extern template class VertexList<float, 3u, float, 0u, unsigned char, 0u, float, 3u>;
extern template class VertexList<float, 3u, float, 2u, unsigned char, 0u, float, 3u>;

// Every three indices form a triangle. The array is its holder's to free
// (Free); Allocate makes it.
template <typename T>
struct IndexList {
    T* indices = nullptr;
    unsigned int count = 0;

    // Room for count indices, uninitialised, count set; false (and empty) when
    // the memory is not there.
    bool Allocate(unsigned int n);
    void Free()
    {
        delete[] indices;
        indices = nullptr;
        count = 0;
    }
};

template <typename T>
bool IndexList<T>::Allocate(unsigned int n)
{
    Free();
    if (n == 0)
        return true;
    indices = new (std::nothrow) T[n];
    if (indices == nullptr)
        return false;
    count = n;
    return true;
}

}  // namespace QM
