#version 120
// A motion blur along one axis: a triangular kernel over blurSize pixels of the texture
// (height pixels across), its sum scaled by bloom.
uniform sampler2D texture0;
uniform float height;
uniform float blurSize;
uniform float bloom;
varying vec2 vTexCoord;

const int kMaxTaps = 24;

void main()
{
    float radius = max(blurSize, 1.0);
    float taps = min(radius, float(kMaxTaps));
    float pixel = 1.0 / max(height, 1.0);
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -kMaxTaps; i <= kMaxTaps; ++i)
    {
        float k = float(i);
        if (abs(k) > taps)
            continue;
        float weight = 1.0 - abs(k) / (taps + 1.0);
        sum += texture2D(texture0, vTexCoord + vec2(0.0, 1.0) * (k * radius / taps * pixel)) * weight;
        total += weight;
    }
    gl_FragColor = sum / total * bloom;
}
