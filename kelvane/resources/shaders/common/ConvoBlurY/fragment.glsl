#version 120
// One pass of a separable Gaussian blur, along y. sigma is the kernel's standard deviation in
// pixels (at least one pixel); glowMultiplier scales the result's intensity. The kernel reaches
// 3 sigma on each side, capped at 64 taps per side.
uniform sampler2D sourceTexture;
uniform float height;
uniform float sigma;
uniform float glowMultiplier;
varying vec2 vTexCoord;

void main()
{
    float s = max(sigma, 1.0);
    float reach = min(ceil(3.0 * s), 64.0);
    float texel = 1.0 / max(height, 1.0);
    vec4 sum = vec4(0.0);
    float weights = 0.0;
    for (float i = -64.0; i <= 64.0; i += 1.0)
    {
        if (abs(i) > reach)
            continue;
        float w = exp(-(i * i) / (2.0 * s * s));
        sum += w * texture2D(sourceTexture, vTexCoord + vec2(0.0, i * texel));
        weights += w;
    }
    gl_FragColor = clamp(sum / weights * glowMultiplier, 0.0, 1.0);
}
