# A zone snapshot whose one station names a kind, a turret gun and a missile that this client lacks, in ids whose
# bytes once stopped the process: long UTF-8 ids that the warning's cut splits inside a code point, and bytes that
# are no UTF-8 at all. The world takes each in the engine and simulates on, frame after frame; the warning lines
# are all it costs (any engine error fails the run).
extends "game_run.gd"


static func varint(n: int) -> PackedByteArray:
	var out := PackedByteArray()
	while n >= 0x80:
		out.append((n & 0x7f) | 0x80)
		n >>= 7
	out.append(n)
	return out


static func text(bytes: PackedByteArray) -> PackedByteArray:
	return varint(bytes.size()) + bytes


static func zeros(n: int) -> PackedByteArray:
	var out := PackedByteArray()
	out.resize(n)
	return out


# The whole document: one station of zone 5 (sequence 4, team 1, structure 1000) whose kind, only turret's gun and
# only missile bank's missile (3 left) are `id`; every other field empty or zero.
static func station_world(id: PackedByteArray) -> PackedByteArray:
	var doc := PackedByteArray([0, 0, 0, 1, 3, 5, 4]) + text(id)
	doc += PackedByteArray([0, 0, 1]) + zeros(12) + PackedByteArray([0, 0, 0x7a, 0x44])
	doc += PackedByteArray([1]) + text(id) + zeros(16)
	doc += PackedByteArray([1]) + text(id) + PackedByteArray([3]) + zeros(35)
	return doc + PackedByteArray([1, 0, 1, 0])


static func repeated(prefix: String, count: int, unit: String) -> PackedByteArray:
	var out := prefix.repeat(count).to_utf8_buffer()
	return out + unit.to_utf8_buffer()


func play() -> void:
	var world := root.get_node("World")
	var ids := [
		repeated("e", 255, "\u20ac and on"),
		repeated("f", 254, "\U01f600"),
		repeated("g", 253, "\U01f600"),
		PackedByteArray([0x90, 0x89, 0x5c, 0xef, 0xfb, 0x17, 0xbf, 0xae, 0x03, 0x58, 0x2e, 0xcf, 0xfc, 0xcd]),
	]
	for i in ids.size():
		world.apply_snapshot(station_world(ids[i]))
		for frame in 30:
			await physics_frame
		# The long ids decode and the station stands through the frames; the last is refused whole as no UTF-8.
		if i < ids.size() - 1:
			s.check("station of id %d is in the world" % i, world.station_count() == 1)
	s.check("the world still answers", world.connected_zone_id() is int)
