# Texts a zone server may send, on the labels that show them, with the settings their scenes give them: the
# station's and the gate's names, a chat row, the target's name, a server message and the menu's message box. A
# combining mark after a space or a zero-width space made the engine's line breaker lose the line wherever a
# wrapping label broke it there ("p_start < 0 || p_length < 0" at every layout): each label is laid out at every
# width up to its own, and any engine error fails the run. The labels still show every character they were given,
# and what the line breaker does place shows as it was typed.
extends SceneTree

const Stage := preload("stage.gd")


class Errors extends Logger:
	var count := 0

	func _log_error(_function: String, _file: String, _line: int, _code: String, _rationale: String,
			_editor_notify: bool, _error_type: int, _script_backtrace: Array[ScriptBacktrace]) -> void:
		count += 1

	func _log_message(_message: String, _error: bool) -> void:
		pass


const DOTTED_CIRCLE := 0x25CC

var s := Stage.new(self)
var errors := Errors.new()


func text_of(points: Array) -> String:
	var out := ""
	for point in points:
		out += String.chr(point)
	return out


# A mark after a zero-width space (the shortest text that did it), the stream's names seen with the first error,
# and marks after a space, a tab and a no-break space in a line long enough to wrap anywhere.
func triggers() -> Array[String]:
	var words := ""
	for i in 24:
		words += "wing " + text_of([0x301]) + "tail\t" + text_of([0x20DD]) + "gate" + text_of([0xA0, 0xFE0F]) + " "
	return [
		text_of([0x1D5FC, 0x200B, 0x333, 0x80A3]),
		text_of([0xFF2B, 0x1AFF, 0xD, 0x1AD6, 0x4D]),  # a mark of a newer Unicode than the library's tables
		text_of([0x41, 0x2002, 0x200D]),  # a joiner after a space, at the end
		text_of([0x41, 0x20, 0xE0020, 0x42]),  # a tag character after a space
		text_of([0x61, 0x200B, 0xE0061, 0x62, 0xD, 0xFE0F, 0x63, 0x20, 0x903]),  # a tag, a selector, a spacing mark
		text_of([0x37, 0x39, 0xB16C, 0x4CC0, 0xAC, 0xFFFF]),
		text_of([0x25, 0x47, 0xAD, 0x6620, 0x37, 0x1F680]),
		words,
	]


# Texts with what each label must show of them: a new emoji (U+1FAE9, which the library's Unicode tables do not
# know), a skin-tone modifier and a non-joiner after a space or a zero-width space, and a mark after a line feed, as
# typed; a lone mark on its base.
func shown_as() -> Array[Array]:
	var emoji := text_of([0x1FAE9])
	return [
		["lol " + emoji, "lol " + emoji],
		[text_of([0x61, 0x200B, 0x1FAE9, 0xD, 0x1FAE9]), text_of([0x61, 0x200B, 0x1FAE9, 0xD, 0x1FAE9])],
		[text_of([0x61, 0x20, 0x1F3FB, 0x20, 0x200C, 0x62]), text_of([0x61, 0x20, 0x1F3FB, 0x20, 0x200C, 0x62])],
		[text_of([0x61, 0xA, 0x301, 0x62, 0x20, 0x63]), text_of([0x61, 0xA, 0x301, 0x62, 0x20, 0x63])],
		["lol " + text_of([0x301]), "lol " + text_of([DOTTED_CIRCLE, 0x301])],
	]


func _initialize() -> void:
	OS.add_logger(errors)
	play.call_deferred()


# Lays `label` out at every width from none to its own, as a container that grows it would, and counts what the
# engine reported meanwhile.
func lay_out(what: String, label: Control) -> void:
	var before := errors.count
	var own := label.size
	for width in range(0, int(own.x) + 1, 2):
		label.size = Vector2(width, own.y)
		if label is RichTextLabel:
			(label as RichTextLabel).get_content_height()
		else:
			(label as Label).get_line_count()
		label.get_minimum_size()
	label.size = own
	await s.frames()
	s.expect("engine errors laying out " + what, errors.count - before, 0)


# Every label under `node`: what a widget shows its texts in, however it lays them out.
func labels_under(node: Node) -> Array[Control]:
	var found: Array[Control] = []
	for child in node.get_children():
		if child is Label or child is RichTextLabel:
			found.append(child)
		found.append_array(labels_under(child))
	return found


func shown_by(labels: Array[Control]) -> String:
	var out := ""
	for label in labels:
		out += (label as RichTextLabel).get_parsed_text() if label is RichTextLabel else (label as Label).text
	return out


# `widget`'s labels show every character of `sent` (once the circles put under bare marks are taken out), and
# `shown_text` exactly when it is given, and none makes the engine report an error at any width.
func check_shows(what: String, widget: Node, sent: String, shown_text := "") -> void:
	var labels := labels_under(widget)
	var shown := shown_by(labels)
	var kept := ""
	for i in shown.length():
		if shown.unicode_at(i) != DOTTED_CIRCLE:
			kept += shown[i]
	s.check(what + " shows every character it was sent", kept.find(sent) >= 0)
	if not shown_text.is_empty():
		s.check(what + " shows the UTF-8 %s as %s" % [sent.to_utf8_buffer().hex_encode(),
				shown_text.to_utf8_buffer().hex_encode()], shown.find(shown_text) >= 0)
	for label in labels:
		await lay_out(what + " (" + label.name + ")", label)


func play() -> void:
	await s.open()
	var texts: Array[Array] = []
	for text in triggers():
		texts.append([text, ""])
	texts.append_array(shown_as())
	for pair in texts:
		var text: String = pair[0]
		var shown: String = pair[1]
		await station(text, shown)
		await gate(text, shown)
		await chat(text, shown)
		await target(text, shown)
		await server_message(text, shown)
		await menu_message(text, shown)
	s.finish("server_texts")


func station(text: String, shown: String) -> void:
	var station := ClassDB.instantiate("OvStationVisual") as Node2D
	root.add_child(station)
	station.setup(1 << 20, text, "Starbase", 0.0, 0.0, 1, "res://scenes/stations/station_base.tscn", 50.0, 1000.0)
	await s.frames()
	await check_shows("the station's name", station, text, shown)
	station.queue_free()


func gate(text: String, shown: String) -> void:
	var gate := ClassDB.instantiate("OvZoneObject") as Node2D
	root.add_child(gate)
	gate.setup("gate-7", text, "WarpGate", 0.0, 0.0, 1, "", 500.0)
	await s.frames()
	await check_shows("the gate's name", gate, text, shown)
	gate.queue_free()


func chat(text: String, shown: String) -> void:
	var chat := s.scene("res://scenes/ui/controls/chat_log.tscn")
	await s.frames()
	chat.add_message(text, text, Color.WHITE, true)
	await s.frames()
	await check_shows("a chat row", chat, text, shown)
	chat.queue_free()


func target(text: String, shown: String) -> void:
	var panel := s.scene("res://scenes/ui/controls/target_info.tscn")
	panel.set_no_target(false)
	panel.set_target_name(text)
	panel.update_display()
	await s.frames()
	await check_shows("the target's name", panel, text, shown)
	panel.queue_free()


func server_message(text: String, shown: String) -> void:
	var message := s.scene("res://scenes/ui/controls/server_message.tscn")
	message.set_message(text, "", 0)
	await s.frames()
	await check_shows("a server message", message, text, shown)
	message.queue_free()


func menu_message(text: String, shown: String) -> void:
	var menu := s.scene("res://scenes/ui/main_menu.tscn")
	await s.frames()
	menu.show_message("", text)
	await s.frames()
	await check_shows("the menu's message", menu, text, shown)
	menu.queue_free()
