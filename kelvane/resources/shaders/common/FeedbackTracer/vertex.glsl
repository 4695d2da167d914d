#version 120
// A textured quad: the texture coordinates pass through, the position goes through the
// fixed-function matrices the caller set up.
varying vec2 vTexCoord;

void main()
{
    vTexCoord = gl_MultiTexCoord0.xy;
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
