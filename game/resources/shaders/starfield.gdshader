shader_type canvas_item;

// A tile of stars: each cell of a grid over the tile holds at most one star, drawn inside its cell, so copies of
// the tile laid side by side show no seam. Layers with a different seed, size and scroll speed give depth.
uniform float cells = 40.0;
uniform float density : hint_range(0.0, 1.0) = 0.3;
uniform float star_size : hint_range(0.01, 0.5) = 0.09;
uniform float seed = 0.0;
uniform vec4 tint : source_color = vec4(1.0, 1.0, 1.0, 1.0);

float hash(vec2 p) {
	p = fract(p * vec2(123.34, 456.21) + seed);
	p += dot(p, p + 45.32);
	return fract(p.x * p.y);
}

void fragment() {
	vec2 grid = UV * cells;
	vec2 cell = floor(grid);
	vec2 local = fract(grid);
	float h = hash(cell);
	float lit = step(1.0 - density, h);
	vec2 centre = vec2(0.25 + 0.5 * hash(cell + 1.7), 0.25 + 0.5 * hash(cell + 4.1));
	float glow = lit * smoothstep(star_size, 0.0, length(local - centre));
	float twinkle = 0.8 + 0.2 * sin(TIME * (0.5 + 2.0 * h) + h * 40.0);
	COLOR = vec4(tint.rgb * twinkle, glow * tint.a);
}
