/*
 * Manages the storage behind vertex lists, with the external flag deciding whether a buffer is
 * freed here, and instantiates the layouts in use.
 */
#include "engine/media/VertexList.h"

#include <cstdlib>

namespace QM {

// Room without a buffer is ignored, so such a list drops every vertex until Allocate succeeds.
VertexListBase::VertexListBase(void* buffer, unsigned int room)
    : vertices(static_cast<unsigned char*>(buffer)), external(buffer != nullptr), capacity(buffer != nullptr ? room : 0)
{
}

VertexListBase::~VertexListBase()
{
    if (!external)
        std::free(vertices);
}

void VertexListBase::AllocateBytes(unsigned int count, unsigned int stride)
{
    if (!external)
        std::free(vertices);
    // Cleared before the allocation, so a failed one leaves capacity 0 and writes are refused.
    external = false;
    capacity = 0;
    vertices = count != 0 ? static_cast<unsigned char*>(std::malloc(size_t(count) * stride)) : nullptr;
    if (vertices != nullptr)
        capacity = count;
}

// These match the extern declarations in the header; a layout declared there needs its definition
// here to link.
template class VertexList<float, 2u, float, 2u, unsigned char, 0u, float, 0u>;
template class VertexList<float, 2u, float, 2u, float, 4u, float, 0u>;
template class VertexList<float, 3u, float, 0u, unsigned char, 0u, float, 0u>;
template class VertexList<float, 3u, float, 2u, unsigned char, 0u, float, 0u>;
template class VertexList<float, 3u, float, 0u, unsigned char, 0u, float, 3u>;
template class VertexList<float, 3u, float, 2u, unsigned char, 0u, float, 3u>;

}  // namespace QM
