// The curve quad, in the editor's pixels (origin bottom left) over the whole component. No
// version line and no fixed-pipeline built-ins: the loader adds its own version line on newer
// contexts and renames attribute and varying there.
attribute vec4 position;
uniform float total_width;
uniform float height;
varying vec2 vPosition;

void main()
{
    vPosition = position.xy;
    gl_Position = vec4(2.0 * position.x / max(total_width, 1.0) - 1.0,
                       2.0 * position.y / max(height, 1.0) - 1.0, 0.0, 1.0);
}
