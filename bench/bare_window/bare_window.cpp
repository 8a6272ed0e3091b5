// nn_bare_window: the least a windowed game can do, as the yardstick for the game's own start-up,
// exit and memory. It opens an SDL2 window with an OpenGL 3.3 core context the way the game does,
// clears it once, swaps, prints when that frame was presented and exits.
#include <SDL.h>
#include <epoxy/gl.h>
#include <time.h>

#include <cstdint>
#include <cstdio>

namespace {

std::int64_t monotonicNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

int fail(const char* what) {
  std::fprintf(stderr, "nn_bare_window: %s: %s\n", what, SDL_GetError());
  SDL_Quit();
  return 1;
}

}  // namespace

int main() {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("no display");
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_Window* window = SDL_CreateWindow("bare window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) return fail("cannot open a window");
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) return fail("no OpenGL 3.3 core context");
  SDL_GL_SetSwapInterval(0);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  SDL_GL_SwapWindow(window);
  const std::int64_t presented = monotonicNs();
  // The same line the game prints with --frame-stats, so one reader takes both.
  std::printf("{\"frames\":1,\"median_ms\":0,\"p99_ms\":0,\"first_frame_monotonic_ns\":%lld}\n",
              static_cast<long long>(presented));
  std::fflush(stdout);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
