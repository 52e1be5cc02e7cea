#pragma once

namespace QM {

// Smallest power of two >= v; 0 for v = 0 and for v above 2^31.
unsigned int NextPowerOf2(unsigned int v);
// Largest power of two strictly below v (v >= 2); 0 for 0 and 1.
unsigned int PrevPowerOf2(unsigned int v);
unsigned int CountBits(unsigned int v);

// Hue in radians, [0, 2*pi).
void RGBtoHSV(const float* rgb, float* hsv);
void HSVtoRGB(const float* hsv, float* rgb);

// Angles in degrees.
float GetAngleDif_Deg(float a, float b);
float LerpToAngle_Deg(float a, float b, float t);

}  // namespace QM
