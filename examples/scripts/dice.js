// !roll 2d6 -- rolls dice: COUNTdSIDES, at most 20 dice of 2 to 1000 sides.
// Copy this file into the scripts folder beside Config.ini and give !reload.
//
// bot.command(word, level, handler): level 0 lets anybody roll. The handler
// gets the speaker, the rest of the line and reply(), which answers where
// the command came from: in the channel, or by whisper.

bot.command("roll", 0, function (speaker, args, reply) {
    var match = /^\s*(\d{0,2})d(\d{1,4})\s*$/i.exec(args || "1d6");
    if (!match) {
        reply("Roll like this: !roll 2d6");
        return;
    }
    var count = Number(match[1] || 1);
    var sides = Number(match[2]);
    if (count < 1 || count > 20 || sides < 2 || sides > 1000) {
        reply("From 1 to 20 dice of 2 to 1000 sides, please.");
        return;
    }
    var rolls = [];
    var total = 0;
    for (var i = 0; i < count; ++i) {
        var roll = 1 + Math.floor(Math.random() * sides);
        rolls.push(roll);
        total += roll;
    }
    reply(speaker + " rolls " + count + "d" + sides + ": " + rolls.join(" + ") + (count > 1 ? " = " + total : ""));
});
