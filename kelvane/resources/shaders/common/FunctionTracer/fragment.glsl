#version 120
// Traces one chunk of a polyline (up to 64 points in the editor's pixels, origin bottom left):
// the stroke, a glow around it, an optional fill under it and the feedback of a playing
// position (a scanner band that fades behind the position, a hard band, or a vertical bar).
uniform vec2 segments[64];
uniform int nb_segments;
uniform float width;
uniform float total_width;
uniform float offset_x;
uniform float height;
uniform int iter;

uniform float time;
uniform int looped;
uniform float thickness;
uniform float glow_size;
uniform int fill_under_curve;
uniform int alpha_fill;
uniform int bipolar;
uniform vec4 color;
uniform int curve_feedback;
uniform int fill_feedback;
uniform float feedback_width;
uniform float feedback_x0;
uniform float feedback_x1;
uniform vec4 feedback_color;
uniform int feedback_type;
uniform int stereo;
uniform float margin_bottom;

varying vec2 vTexCoord;

float SegmentDistance(vec2 p, vec2 a, vec2 b)
{
    vec2 ab = b - a;
    float len = dot(ab, ab);
    float t = len > 0.0 ? clamp(dot(p - a, ab) / len, 0.0, 1.0) : 0.0;
    return length(p - (a + t * ab));
}

// How much of the feedback shows at x: 0 away from it, 1 on it.
float Feedback(float x)
{
    float w = max(feedback_width, 1.0);
    float behind = feedback_x0 - x;
    // A looped curve's scanner tail wraps round to the right end.
    if (looped == 1 && behind < 0.0)
        behind += total_width;
    if (feedback_type == 0)
        return behind >= 0.0 && behind <= w ? 1.0 - behind / w : 0.0;
    if (feedback_type == 1)
        return behind >= 0.0 && behind <= w ? 1.0 : 0.0;
    return abs(x - feedback_x1) <= 1.5 ? 1.0 : 0.0;
}

void main()
{
    vec2 p = vec2(offset_x + vTexCoord.x * width, vTexCoord.y * height);
    float best = 1.0e6;
    float curveY = 0.0;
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
    float halfWidth = max(thickness * 0.5, 0.5);
    float stroke = clamp(halfWidth + 0.5 - best, 0.0, 1.0);
    float glow = glow_size > 0.0 ? clamp(1.0 - (best - halfWidth) / glow_size, 0.0, 1.0) * 0.35 : 0.0;
    float base = bipolar == 1 ? height * 0.5 : margin_bottom;
    float under = fill_under_curve == 1 && p.y <= curveY && p.y >= min(base, curveY) ? 1.0 : 0.0;
    float fill = under * (alpha_fill == 1 ? 0.15 * clamp(p.y / max(curveY, 1.0), 0.0, 1.0) : 0.15);
    float feedback = Feedback(p.x);
    // A slow shimmer of the smooth scanner, so a held position still reads as playing.
    float shimmer = feedback_type == 0 ? 0.85 + 0.15 * sin(time * 6.2831853 + float(iter) * 0.01) : 1.0;
    vec4 curve = color;
    if (curve_feedback == 1)
        curve = mix(curve, feedback_color, feedback * shimmer * stroke);
    vec4 under_colour = fill_feedback == 1 ? mix(color, feedback_color, feedback * shimmer) : color;
    // Two channels drawn over each other share the fill.
    if (stereo == 1)
        fill *= 0.5;
    float inside = p.x >= offset_x && p.x <= offset_x + width ? 1.0 : 0.0;
    float a = max(stroke * curve.a, max(glow * color.a, fill * under_colour.a)) * inside;
    vec3 rgb = stroke > 0.0 ? curve.rgb : (under > 0.0 ? under_colour.rgb : color.rgb);
    gl_FragColor = vec4(rgb, a);
}
