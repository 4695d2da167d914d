/*
 * Answers two questions about the GL context current on the calling thread, the age of its back
 * buffer and whether Mesa renders in software, and keeps no state between calls.
 */
#include "jucetalvesklib/src/graphics/GL/BackBufferAge.h"

#include <juce_opengl/juce_opengl.h>

#include <cstring>

// Last: its macros (None, Bool, Status) would clash with other names.
#include <GL/glx.h>

#ifndef GLX_BACK_BUFFER_AGE_EXT
#define GLX_BACK_BUFFER_AGE_EXT 0x20F4
#endif

namespace Talvesk::JuceTalveskLib
{
int QueryBackBufferAge()
{
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    if (display == nullptr || drawable == 0)
        return -1;
    const char* extensions = glXQueryExtensionsString(display, DefaultScreen(display));
    if (extensions == nullptr || std::strstr(extensions, "GLX_EXT_buffer_age") == nullptr)
        return -1;
    // Stays 0, the value for undefined content, if the query writes nothing.
    unsigned int age = 0;
    glXQueryDrawable(display, drawable, GLX_BACK_BUFFER_AGE_EXT, &age);
    return static_cast<int>(age);
}

bool IsSoftwareRasteriserCurrent()
{
    const auto* renderer =
        reinterpret_cast<const char*>(juce::gl::glGetString(juce::gl::GL_RENDERER));
    // Eight characters are compared because Mesa puts version details after the name; a null
    // string gives false.
    return renderer != nullptr && (std::strncmp(renderer, "llvmpipe", 8) == 0 ||
                                   std::strncmp(renderer, "softpipe", 8) == 0);
}
} // namespace Talvesk::JuceTalveskLib
