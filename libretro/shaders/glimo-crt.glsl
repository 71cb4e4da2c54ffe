// A VGA monitor of the early 1990s seen close up: the 480 lines the adapter scans out, each a
// beam whose spot widens as it brightens, with dark gaps between them; the picture's 320 pixels
// a line, each two dots of the 25 MHz dot clock, blurred a little by the beam; an aperture
// grille of red, green and blue stripes; a faintly curved glass that darkens towards its edges.
// Light adds up in linear terms: the picture's colours are taken from the monitor's gamma (2.4)
// and given back in the display's (2.2).

#if defined(VERTEX)

#if __VERSION__ >= 130
#define VARYING out
#define ATTRIBUTE in
#else
#define VARYING varying
#define ATTRIBUTE attribute
#endif

ATTRIBUTE vec4 VertexCoord;
ATTRIBUTE vec4 TexCoord;
VARYING vec2 uv;
uniform mat4 MVPMatrix;

void main() {
  gl_Position = MVPMatrix * VertexCoord;
  uv = TexCoord.xy;
}

#elif defined(FRAGMENT)

#if __VERSION__ >= 130
#define VARYING in
#define SAMPLE texture
out vec4 glimo_colour;
#define COLOUR glimo_colour
#else
#define VARYING varying
#define SAMPLE texture2D
#define COLOUR gl_FragColor
#endif

#ifdef GL_ES
precision mediump float;
#endif

uniform vec2 TextureSize;  // the texture the picture is in
uniform vec2 InputSize;    // the picture: 320 x 480
uniform vec2 OutputSize;   // the window's viewport
uniform sampler2D Texture;
VARYING vec2 uv;

const float kCurve = 0.03;      // how far the glass bulges
const float kBeamDark = 0.30;   // the beam's spot at black, as a share of a line's pitch
const float kBeamBright = 0.55; // and at full brightness
const float kMask = 0.25;       // how much of each colour the grille's other stripes take away

vec3 linear(vec3 c) { return pow(c, vec3(2.4)); }

// The picture's pixel (x, y), in pixels of the picture, as light.
vec3 pixel(vec2 p) { return linear(SAMPLE(Texture, (floor(p) + 0.5) / TextureSize).rgb); }

// A scan line's light at `along` (in pixels) and `across` (its distance from the line's middle,
// in line pitches): between two neighbouring pixels, then the beam's profile across.
vec3 line_light(float y, float along, float across) {
  float x = along - 0.5;
  float f = fract(x);
  // A sharp blend: most of a pixel is its own colour, the edge softened by the beam.
  f = smoothstep(0.2, 0.8, f);
  vec3 c = mix(pixel(vec2(floor(x), y)), pixel(vec2(floor(x) + 1.0, y)), f);
  vec3 spot = mix(vec3(kBeamDark), vec3(kBeamBright), sqrt(c));
  vec3 d = vec3(across) / spot;
  return c * exp(-2.0 * d * d) * 1.6;
}

void main() {
  // The glass: a slight barrel, in terms of the viewport's middle.
  vec2 screen = uv * TextureSize / InputSize;
  vec2 centred = screen * 2.0 - 1.0;
  centred *= 1.0 + kCurve * dot(centred, centred) * vec2(0.75, 1.0);
  screen = centred * 0.5 + 0.5;
  if (screen.x < 0.0 || screen.x > 1.0 || screen.y < 0.0 || screen.y > 1.0) {
    COLOUR = vec4(0.0, 0.0, 0.0, 1.0);
    return;
  }
  vec2 p = screen * InputSize;
  float line = floor(p.y);
  float across = fract(p.y) - 0.5;
  // This line's beam and its neighbours' reaching over.
  vec3 light = line_light(line, p.x, across) + line_light(max(line - 1.0, 0.0), p.x, across + 1.0) +
               line_light(min(line + 1.0, InputSize.y - 1.0), p.x, across - 1.0);
  // The grille: red, green and blue stripes, one dot of the window each.
  float stripe = mod(floor(uv.x * TextureSize.x / InputSize.x * OutputSize.x), 3.0);
  vec3 mask = vec3(1.0 - kMask);
  if (stripe < 1.0) mask.r = 1.0;
  else if (stripe < 2.0) mask.g = 1.0;
  else mask.b = 1.0;
  light *= mask / (1.0 - kMask / 1.5);
  // Darker towards the edges of the glass.
  light *= 1.0 - 0.25 * pow(length(centred * vec2(0.7, 0.7)), 4.0);
  COLOUR = vec4(pow(clamp(light, 0.0, 1.0), vec3(1.0 / 2.2)), 1.0);
}

#endif
