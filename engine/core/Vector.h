#pragma once

namespace QM {

template <typename T>
struct Vector2D {
    T x, y;
};

template <typename T>
struct Vector3D {
    T x, y, z;
};

// Also an RGBA colour (x red .. w alpha) and, as Vector4D<int>, a rectangle
// (left, top, right, bottom).
template <typename T>
struct Vector4D {
    T x, y, z, w;

    // Parses "#rrggbbaa": up to four two-digit hexadecimal fields after '#';
    // fields that are missing or do not parse stay 255.
    static void SetFromHTML(const char* text, T* out);
};

template <>
void Vector4D<unsigned char>::SetFromHTML(const char* text, unsigned char* out);
template <>
void Vector4D<float>::SetFromHTML(const char* text, float* out);

// 16 elements in column order: element 4*c + r is row r of column c, so 12, 13
// and 14 hold the translation. The order the render layer takes.
template <typename T>
struct Matrix4x4 {
    T m[16];

    // A point in the z = 0 plane, without perspective; transformed in place.
    void Transform2(T* p) const
    {
        T x = p[0], y = p[1];
        p[0] = (x * m[0] + m[12]) + y * m[4];
        p[1] = (x * m[1] + m[13]) + y * m[5];
    }
};

}  // namespace QM
