#version 120
// The quad's texture as it is, tinted by the vertex colour.
uniform sampler2D texture0;
varying vec2 vTexCoord;

void main()
{
    gl_FragColor = texture2D(texture0, vTexCoord) * gl_Color;
}
