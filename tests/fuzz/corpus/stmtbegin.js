({}).x; ({a: function () {}}); a + {};
