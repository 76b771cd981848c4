# The methods and signals that scripts see of every engine class of the library, as the engine lists them: in the
# order they were registered, each marked const or not as registered, with its arguments' names. The list is
# client/tests/classes/members.txt, which the C++ tests hold the stand-in engine to; the engine's own listing is the
# judge here, so an order or flag that the binding hands over wrongly fails even where the stand-in would agree.
extends SceneTree

const LIST := "../client/tests/classes/members.txt"


static func text_of(name: String, arguments: Array, is_const: bool) -> String:
	return "%s(%s)%s" % [name, ", ".join(PackedStringArray(arguments)), " const" if is_const else ""]


# A line of the list, "name(arg, ...)" and perhaps " const", as [name, arguments, is_const], read as the C++ tests
# read it: each argument loses its leading spaces alone, one left empty ("a, , b") stays an argument, and the text
# after the last comma is one only when there is any.
static func member_of(line: String) -> Array:
	var open := line.find("(")
	var close := line.find(")")
	var arguments := []
	var rest := line.substr(open + 1, close - open - 1)
	while not rest.is_empty():
		var comma := rest.find(",")
		if comma < 0:
			comma = rest.length()
		var argument := rest.substr(0, comma)
		while argument.begins_with(" "):
			argument = argument.substr(1)
		arguments.append(argument)
		rest = rest.substr(mini(comma + 1, rest.length()))
	return [line.substr(0, open), arguments, line.substr(close + 1) == " const"]


# Class name -> {"blocks": [[member, ...], ...], "signals": [member, ...]}.
static func listed() -> Dictionary:
	var path := ProjectSettings.globalize_path("res://").path_join(LIST).simplify_path()
	var file := FileAccess.open(path, FileAccess.READ)
	if file == null:
		return {}
	var out := {}
	var current: Dictionary
	while not file.eof_reached():
		var line := file.get_line()
		if line.is_empty() or line.begins_with("#"):
			continue
		if line.begins_with("class "):
			current = {"blocks": [], "signals": []}
			out[line.substr(6)] = current
		elif line.begins_with("block "):
			current["blocks"].append([])
		elif line.begins_with("signal "):
			current["signals"].append(member_of(line.substr(7)))
		else:
			if current["blocks"].is_empty():
				current["blocks"].append([])
			current["blocks"][-1].append(member_of(line))
	return out


# The registered member as the list writes it: an argument that the list leaves free is "_".
static func text_against(name: String, arguments: Array, is_const: bool, methods: Array) -> String:
	for want: Array in methods:
		if want[0] == name and want[1].size() == arguments.size():
			for n in arguments.size():
				if want[1][n] == "_":
					arguments[n] = "_"
	return text_of(name, arguments, is_const)


static func difference(who: String, got: Array, want: Array) -> PackedStringArray:
	var out: PackedStringArray = []
	for w: String in want:
		if not w in got:
			out.append("%s lacks %s" % [who, w])
	for g: String in got:
		if not g in want:
			out.append("%s has %s, which is not listed" % [who, g])
	if out.is_empty() and got != want:
		for n in got.size():
			if got[n] != want[n]:
				out.append("%s has them in another order: %s where the list has %s" % [who, got[n], want[n]])
				break
	return out


func _initialize() -> void:
	var faults: PackedStringArray = []
	var classes := listed()
	if classes.is_empty():
		faults.append("no classes listed in " + LIST)
	for name: String in classes:
		if not ClassDB.class_exists(name):
			faults.append("%s is listed but not registered" % name)
			continue
		var methods := []
		for block: Array in classes[name]["blocks"]:
			methods.append_array(block)
		var got := []
		for method: Dictionary in ClassDB.class_get_method_list(name, true):
			var arguments := []
			for argument: Dictionary in method["args"]:
				arguments.append(argument["name"])
			got.append(text_against(method["name"], arguments, (method["flags"] & METHOD_FLAG_CONST) != 0, methods))
		# The blocks in the order of their first methods' places among those registered.
		var places := []
		for n in classes[name]["blocks"].size():
			var block: Array = classes[name]["blocks"][n]
			var place := got.find(text_of(block[0][0], block[0][1], block[0][2])) if not block.is_empty() else -1
			places.append([got.size() if place < 0 else place, n])
		places.sort()
		var want := []
		for place: Array in places:
			for m: Array in classes[name]["blocks"][place[1]]:
				want.append(text_of(m[0], m[1], m[2]))
		faults.append_array(difference(name + "'s methods", got, want))

		var got_signals := []
		for signal_info: Dictionary in ClassDB.class_get_signal_list(name, true):
			var arguments := []
			for argument: Dictionary in signal_info["args"]:
				arguments.append(argument["name"])
			got_signals.append(text_of(signal_info["name"], arguments, false))
		var want_signals := []
		for s: Array in classes[name]["signals"]:
			want_signals.append(text_of(s[0], s[1], s[2]))
		faults.append_array(difference(name + "'s signals", got_signals, want_signals))
	for fault in faults:
		printerr("TEST_FAIL: ", fault)
	if faults.is_empty():
		print("TEST_PASS:methods")
	quit(0 if faults.is_empty() else 1)
