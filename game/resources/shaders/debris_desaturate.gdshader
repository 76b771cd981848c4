shader_type canvas_item;

// How much colour the wreck loses: 1 is plain grey.
uniform float amount : hint_range(0.0, 1.0) = 0.85;

void fragment() {
	vec4 base = texture(TEXTURE, UV) * COLOR;
	float grey = dot(base.rgb, vec3(0.299, 0.587, 0.114));
	COLOR = vec4(mix(base.rgb, vec3(grey) * 0.7, amount), base.a);
}
