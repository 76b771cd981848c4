shader_type canvas_item;

// 0: plain hull, 1: a faint, rippling outline of it.
uniform float cloak_amount : hint_range(0.0, 1.0) = 0.0;

void fragment() {
	vec4 base = texture(TEXTURE, UV) * COLOR;
	float ripple = 0.5 + 0.5 * sin(TIME * 6.0 + UV.y * 40.0);
	float alpha = mix(base.a, base.a * (0.08 + 0.12 * ripple), cloak_amount);
	COLOR = vec4(mix(base.rgb, vec3(0.6, 0.8, 1.0), 0.4 * cloak_amount), alpha);
}
