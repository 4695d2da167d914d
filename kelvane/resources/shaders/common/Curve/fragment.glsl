#version 120
// A polyline drawn as an anti-aliased line, one chunk of it per quad. The chunk uniforms are
// those every curve program receives: up to 64 points in component units, the quad's x range
// (offset_x .. offset_x + width) and the curve area's size; "iter" counts the chunks.
uniform vec2 segments[64];
uniform int nb_segments;
uniform float width;
uniform float total_width;
uniform float offset_x;
uniform float height;
uniform int iter;
// The caller's own: line width in pixels and colour.
uniform float thickness;
uniform vec4 color;
varying vec2 vTexCoord;

void main()
{
    vec2 p = vec2(offset_x + vTexCoord.x * width, vTexCoord.y * height);
    float d = nb_segments > 0 ? length(p - segments[0]) : 1.0e6;
    for (int i = 0; i < 63; ++i)
    {
        if (i + 1 >= nb_segments)
            break;
        vec2 a = segments[i];
        vec2 ab = segments[i + 1] - a;
        float t = clamp(dot(p - a, ab) / max(dot(ab, ab), 1.0e-6), 0.0, 1.0);
        d = min(d, length(p - a - t * ab));
    }
    float coverage = clamp(0.5 * thickness + 0.5 - d, 0.0, 1.0);
    gl_FragColor = vec4(color.rgb, color.a * coverage);
}
