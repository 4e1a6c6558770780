// The one way the game draws on the screen: each frame's draw calls are kept
// as a list, and a frame whose list equals the last presented one is neither
// sent nor presented (the screen already shows it).
#pragma once
#include <SDL.h>

namespace drawlist {

// Called by the main loop before drawing a frame: from here to end_frame the
// calls below are recorded. Without it they draw at once, as SDL would.
void begin_frame();
// Ends the frame (called by display::flip). Sends and presents the recorded
// list unless it equals the last presented one or the window is hidden; 1
// when presented, 0 when skipped. Outside a recorded frame it presents what
// was drawn and gives 1.
int end_frame();

// The fill and clear colour (SDL_SetRenderDrawColor); state, applied at once.
void colour(int r, int g, int b, int a);
// A texture's colour modulation (SDL_SetTextureColorMod); state, applied at once.
void tint(SDL_Texture* tex, int r, int g, int b);
void clear();                   // the whole target in the current colour
void fill(const SDL_Rect& r);   // r in the current colour and blend mode
// src or dst null means the whole texture or target; a null texture draws nothing.
void copy(SDL_Texture* tex, const SDL_Rect* src, const SDL_Rect* dst);
// While the renderer draws into a texture, every call above runs at once.

// The next frame is sent and presented whatever its list (the screen's
// picture was lost, or a texture's pixels changed under the same pointer).
void redraw();
// Forgets the last presented frame (the renderer is going away).
void forget();
// Window and renderer events: the picture lost or exposed asks for a redraw;
// minimised or hidden stops drawing until shown again. 1 when the renderer
// lost the contents of its target textures, else 0.
int event(const SDL_Event& e);
int pending();         // 1 when a redraw is asked for a shown window
int hidden();          // 1 while the window is minimised or hidden
long presented();  // frames presented by end_frame since the start

}  // namespace drawlist
