#version 120
// The texture as it is stored (premultiplied colours, blended with ONE, ONE_MINUS_SRC_ALPHA).
uniform sampler2D texture0;
varying vec2 vTexCoord;

void main()
{
    gl_FragColor = texture2D(texture0, vTexCoord);
}
