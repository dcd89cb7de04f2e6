#version 120
// The journal's cover curling away from its right edge over a cylinder
// that rolls toward the spine. Where no paper lies the output is clear, so
// the page beneath shows.

uniform vec2 uSize;       // the cover in logical pixels
uniform float uProgress;  // 0 flat, 1 turned away
uniform vec3 uBack;       // the back of the page
uniform float uShade;     // how dark the shadows fall
uniform sampler2D uCover;

varying vec2 vUv;

const float PI = 3.14159265;

vec4 front(float u, float y)
{
    return texture2D(uCover, vec2(u / uSize.x, y));
}

vec4 back(float u, float y, float light)
{
    // A faint mirror of the print shows through the paper.
    vec3 through = texture2D(uCover, vec2(u / uSize.x, y)).rgb;
    vec3 paper = mix(uBack, through, 0.08) * light;
    return vec4(paper, 1.0);
}

void main()
{
    float w = uSize.x;
    float x = vUv.x * w;
    float y = vUv.y;
    float r = max(w * 0.08, 18.0);
    float fold = mix(w, -r, clamp(uProgress, 0.0, 1.0));
    float d = x - fold;

    if (d >= r) {
        gl_FragColor = vec4(0.0);
        return;
    }
    if (d >= 0.0) {
        float a = asin(clamp(d / r, 0.0, 1.0));
        float upper = fold + r * (PI - a);
        float lower = fold + r * a;
        if (upper < w) {
            float light = 1.0 - uShade * 0.5 * (1.0 - cos(a));
            gl_FragColor = back(upper, y, light);
        } else if (lower < w) {
            vec4 c = front(lower, y);
            gl_FragColor = vec4(c.rgb * (1.0 - uShade * 0.6 * sin(a)), c.a);
        } else {
            gl_FragColor = vec4(0.0);
        }
        return;
    }
    float flap = fold + PI * r - d;
    if (flap < w) {
        float edge = clamp((w - flap) / r, 0.0, 1.0);
        gl_FragColor = back(flap, y, 1.0 - uShade * 0.25 * (1.0 - edge));
        return;
    }
    // The shadow the lifted paper throws just before the fold.
    vec4 c = front(x, y);
    float shadow = uShade * 0.5 * exp(d / r);
    gl_FragColor = vec4(c.rgb * (1.0 - shadow), c.a);
}
