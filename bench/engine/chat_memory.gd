extends SceneTree
# What the chat log holds over a long session of hostile chat, in the real engine: rows of the texts a hostile
# server sends (random code points of many scripts, long rows, controls, marks, invalid text), ten a frame, and
# after every 200 rows the process's resident memory, the engine's own static memory, and its object and node
# counts. Once the log is full (200 rows) each new row frees the oldest: a log that holds its rows and nothing more
# stays level from there, while a leak grows with every row.
# Run from the top folder: godot --headless --path game -s "$PWD/bench/engine/chat_memory.gd" [-- --rows=10000
#   --every=200 --texts=hostile|ascii|cycled]
# hostile: a new random text every row; ascii: texts of the same lengths in printable ASCII; cycled: the same 200
# hostile texts over and over.

const ROWS_A_FRAME := 10

var rows := 10_000
var every := 200
var texts := "hostile"
var rng := RandomNumberGenerator.new()

# Code point ranges as the hostile server draws them: letters of several scripts and planes, combining marks, spaces
# and joiners, bidirectional controls, noncharacters, private use, controls.
const RANGES := [[0x20, 0x7E], [0xA0, 0xFF], [0x300, 0x36F], [0x590, 0x6FF], [0x1AB0, 0x1AFF], [0x2000, 0x202F],
	[0x2060, 0x206F], [0x4E00, 0x9FFF], [0xAC00, 0xD7A3], [0xE000, 0xF8FF], [0xFDD0, 0xFDEF], [0xFE00, 0xFFFF],
	[0x10000, 0x1FFFF], [0x1, 0x1F]]
const FIXED := ["line\nbreak\r\nand\ttab", "[b]bold[/b][color=red]red[/color][url=x]link[/url]", "\u202egnp.exe",
	"\u200b\u200d\ufeff", "Stra\u00dfe \u0130stanbul", "%s%n%x%p", "79\ub16c\u4cc0\u00ac\uffff", "%G\u00ad\u6620",
	"wing \u0301tail\t\u20DDgate\u00A0\uFE0F wing \u0301tail", "A\u2002\u200D B"]


func _initialize() -> void:
	run.call_deferred()


func run() -> void:
	for arg in OS.get_cmdline_user_args():
		if arg.begins_with("--rows="):
			rows = int(arg.trim_prefix("--rows="))
		elif arg.begins_with("--every="):
			every = max(1, int(arg.trim_prefix("--every=")))
		elif arg.begins_with("--texts="):
			texts = arg.trim_prefix("--texts=")
	rng.seed = 21
	var cycle: Array[String] = []
	for i in 200:
		cycle.append(_hostile())
	var log: Node = load("res://scenes/ui/controls/chat_log.tscn").instantiate()
	log.size = Vector2(300, 120)
	root.add_child(log)
	await _frames(2)
	_report(log, 0)
	var colors := [Color.WHITE, Color(1, 0, 1), Color(0, 1, 0), Color(1, 0.5, 0), Color(1, 1, 0)]
	for n in rows:
		var text: String
		match texts:
			"cycled":
				text = cycle[n % cycle.size()]
			"ascii":
				text = _ascii(_hostile().length())
			_:
				text = _hostile()
		var sender := _hostile() if n % 3 == 0 and texts != "ascii" else "P%d" % rng.randi()
		log.add_message(sender.substr(0, 40), text, colors[n % colors.size()], n % 5 >= 3)
		if (n + 1) % ROWS_A_FRAME == 0:
			await process_frame
		if (n + 1) % every == 0:
			await _frames(2)
			_report(log, n + 1)
	# What stays once the log is emptied: the engine's caches and anything the rows left behind.
	log.clear_messages()
	await _frames(3)
	print("bench: chat memory (%s), after clearing the log:" % texts)
	_report(log, 0)
	quit(0)


func _frames(n: int) -> void:
	for i in n:
		await process_frame


func _report(log: Node, added: int) -> void:
	print("bench: chat memory (%s), %5d rows: resident %.1f MiB, engine static %.1f MiB, objects %d, nodes %d, orphan nodes %d, log children %d" % [
		texts, added, _resident() / 1048576.0, Performance.get_monitor(Performance.MEMORY_STATIC) / 1048576.0,
		Performance.get_monitor(Performance.OBJECT_COUNT), Performance.get_monitor(Performance.OBJECT_NODE_COUNT),
		Performance.get_monitor(Performance.OBJECT_ORPHAN_NODE_COUNT), log.get_node("%Content").get_child_count()])


func _resident() -> float:
	# The file reads as empty by its length: it is read a line at a time.
	var file := FileAccess.open("/proc/self/statm", FileAccess.READ)
	var statm := file.get_line().split(" ") if file else PackedStringArray()
	return float(statm[1]) * 4096.0 if statm.size() > 1 else 0.0


func _ascii(length: int) -> String:
	var out := PackedByteArray()
	out.resize(length)
	for i in length:
		out[i] = 0x20 + rng.randi_range(0, 0x5E)
	return out.get_string_from_ascii()


# One text as the hostile server draws it for a chat message: fixed hostile texts, long rows of many bytes a
# character, code points from anywhere, empty and short printable ones.
func _hostile() -> String:
	var roll := rng.randi_range(0, 99)
	if roll < 30:
		return FIXED[rng.randi_range(0, FIXED.size() - 1)]
	if roll < 45:
		var out := ""
		for i in 200 + rng.randi_range(0, 2999):
			out += "\u00e9" if rng.randi_range(0, 1) else ("\u4e2d" if rng.randi_range(0, 1) else "x")
		return out
	if roll < 85:
		var out := ""
		var n := 100 + rng.randi_range(0, 299) if rng.randi_range(0, 4) == 0 else 1 + rng.randi_range(0, 39)
		for i in n:
			var r: Array = RANGES[rng.randi_range(0, RANGES.size() - 1)]
			out += String.chr(rng.randi_range(r[0], r[1]))
		return out
	if roll < 90:
		return ""
	return _ascii(1 + rng.randi_range(0, 19))
