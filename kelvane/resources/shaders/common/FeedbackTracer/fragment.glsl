#version 120
// The feedback tracer's curve, one chunk of the polyline per quad (up to 64 points in the
// component's pixels, origin bottom left, the newest sample at the right edge): the stroke, a
// glow around it, an optional fill down to the base line, and the optional gradients and pulse.
uniform vec2 segments[64];
uniform int nb_segments;
uniform float width;
uniform float total_width;
uniform float offset_x;
uniform float height;
uniform int iter;

uniform float time;
uniform float thickness;
uniform float glow_size;
// The stroke whitens towards the right (the newest values).
uniform int white_right;
// The stroke fades in from the left as well.
uniform int curve_gradient_opacity;
// A translucent fill between the curve and the base line.
uniform int fill_with_alpha;
// That fill fades from the curve to the base line.
uniform int fill_gradient_opacity;
uniform int pulse;
uniform int bipolar;
uniform vec4 color;

varying vec2 vTexCoord;

float SegmentDistance(vec2 p, vec2 a, vec2 b)
{
    vec2 ab = b - a;
    float len = dot(ab, ab);
    float t = len > 0.0 ? clamp(dot(p - a, ab) / len, 0.0, 1.0) : 0.0;
    return length(p - (a + t * ab));
}

void main()
{
    vec2 p = vec2(offset_x + vTexCoord.x * width, vTexCoord.y * height);
    float best = 1.0e6;
    float curveY = -1.0;
    for (int i = 0; i < 63; ++i)
    {
        if (i + 1 >= nb_segments)
            break;
        vec2 a = segments[i];
        vec2 b = segments[i + 1];
        best = min(best, SegmentDistance(p, a, b));
        if (p.x >= min(a.x, b.x) && p.x <= max(a.x, b.x))
            curveY = b.x != a.x ? mix(a.y, b.y, (p.x - a.x) / (b.x - a.x)) : max(a.y, b.y);
    }
    float across = clamp(p.x / max(total_width, 1.0), 0.0, 1.0);
    float halfWidth = max(thickness * 0.5, 0.5);
    float stroke = clamp(halfWidth + 0.5 - best, 0.0, 1.0);
    float glow = glow_size > 0.0 ? clamp(1.0 - (best - halfWidth) / glow_size, 0.0, 1.0) * 0.4 : 0.0;
    float opacity = curve_gradient_opacity == 1 ? smoothstep(0.0, 0.35, across) : 1.0;
    if (pulse == 1)
        opacity *= 0.75 + 0.25 * sin(time * 6.2831853);

    float base = bipolar == 1 ? height * 0.5 : 0.0;
    float under = 0.0;
    if (fill_with_alpha == 1 && curveY >= 0.0 && p.y >= min(base, curveY) && p.y <= max(base, curveY))
    {
        float depth = abs(curveY - base) > 0.0 ? abs(p.y - base) / abs(curveY - base) : 0.0;
        under = fill_gradient_opacity == 1 ? 0.3 * depth : 0.2;
    }

    vec3 rgb = color.rgb;
    if (white_right == 1)
        rgb = mix(rgb, vec3(1.0), 0.5 * across * stroke);
    float inside = p.x >= offset_x && p.x <= offset_x + width ? 1.0 : 0.0;
    float a = max(stroke * opacity, max(glow * opacity, under)) * color.a * inside;
    gl_FragColor = vec4(rgb, a);
}
