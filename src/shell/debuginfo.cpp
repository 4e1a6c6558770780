/*
 * Gives the names of SDL window events by number.
 */
#include "shell/debuginfo.h"

namespace debuginfo {

// The map is not const: operator[] with an unlisted number would add an empty name, while find
// leaves it as it is.
std::map<int, std::string> event_names = {
    {1, "SDL_WINDOWEVENT_SHOWN"},
    {2, "SDL_WINDOWEVENT_HIDDEN"},
    {3, "SDL_WINDOWEVENT_EXPOSED"},
    {4, "SDL_WINDOWEVENT_MOVED"},
    {5, "SDL_WINDOWEVENT_RESIZED"},
    {6, "SDL_WINDOWEVENT_SIZE_CHANGED"},
    {7, "SDL_WINDOWEVENT_MINIMIZED"},
    {8, "SDL_WINDOWEVENT_MAXIMIZED"},
    {9, "SDL_WINDOWEVENT_RESTORED"},
    {10, "SDL_WINDOWEVENT_ENTER"},
    {11, "SDL_WINDOWEVENT_LEAVE"},
    {12, "SDL_WINDOWEVENT_FOCUS_GAINED"},
    {13, "SDL_WINDOWEVENT_FOCUS_LOST"},
    {14, "SDL_WINDOWEVENT_CLOSE"},
};

}  // namespace debuginfo
