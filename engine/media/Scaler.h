#pragma once

// Resampling of RGBA images (one 32-bit word per pixel holding the bytes red,
// green, blue, alpha; rows from the top, no gaps). A scaler is used for one
// Process call.
//
// Destination pixel (x, y) is anchored at source pixel
// (unsigned(x * inverse_x + 0.5), unsigned(y * inverse_y + 0.5)); an anchor at
// or past the source's edge reads the last column or row.

namespace QM {

class ImageScaler {
public:
    ImageScaler() = default;
    ImageScaler(const ImageScaler&) = delete;
    ImageScaler& operator=(const ImageScaler&) = delete;

    virtual void DoScale() = 0;
    virtual ~ImageScaler() = default;
    // Resamples source into out at width x height. A null out gets a malloc
    // block of width x height words (freed and null again when scaling
    // fails); otherwise it must be large enough. False, with out untouched,
    // for a null source, an empty or too large side (QM::max_texture_side),
    // or a failed allocation.
    virtual bool Process(unsigned int*& out, unsigned int& width, unsigned int& height,
                         const unsigned int* source, unsigned int source_width,
                         unsigned int source_height);

    // Copies the source pixels of the w x h window starting at the anchor of
    // destination pixel (x, y), cut at the source's right and bottom edges,
    // into out row by row; returns how many it copied.
    unsigned int GetWindowRGBA(unsigned int x, unsigned int y, unsigned int w, unsigned int h,
                               unsigned int* out) const;
    // The anchor pixel of destination pixel (x, y).
    unsigned int GetPixelRGBAQ(unsigned int x, unsigned int y) const;

protected:
    // Unclamped anchor column and row of destination pixel (x, y).
    unsigned int AnchorX(unsigned int x) const { return unsigned(float(x) * inverse_x + 0.5f); }
    unsigned int AnchorY(unsigned int y) const { return unsigned(float(y) * inverse_y + 0.5f); }

    const unsigned int* source = nullptr;
    unsigned int* destination = nullptr;
    unsigned int destination_width = 0, destination_height = 0;
    unsigned int source_width = 0, source_height = 0;
    unsigned int destination_pixels = 0, source_pixels = 0;
    unsigned int destination_bytes = 0, source_bytes = 0;
    float scale_x = 1.0f, scale_y = 1.0f;
    float inverse_x = 0.0f, inverse_y = 0.0f;
    bool success = false;
};

// Nearest neighbour; exactly twice the size copies every pixel into a 2 x 2 block.
class ImageScaler_Simple : public ImageScaler {
public:
    void DoScale() override;
};

// Each destination pixel is the per-byte average of the source window at its
// anchor (inverse size rounded, at least 2 x 2) plus the anchor pixel once
// more, divided by the pixel count with truncation.
class ImageScaler_BoxAvg : public ImageScaler {
public:
    void DoScale() override;
};

// Box averaging, then the reduction to the retro palette (PatchColors).
class ImageScaler_C64 : public ImageScaler {
public:
    void DoScale() override {}
    bool Process(unsigned int*& out, unsigned int& width, unsigned int& height,
                 const unsigned int* source, unsigned int source_width,
                 unsigned int source_height) override;

    // Reduces the image in place to the retro palette with checkerboard
    // dithering between the two nearest entries; alpha stays.
    static void PatchColors(unsigned int* pixels, unsigned int width, unsigned int height);
};

}  // namespace QM
