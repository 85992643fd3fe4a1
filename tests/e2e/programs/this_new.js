// this in methods and constructors, prototypes, new, constructor chains.
function Animal(name) {
  this.name = name;
  this.sound = "...";
}
Animal.prototype.speak = function () { return this.name + " says " + this.sound; };
Animal.prototype.rename = function (n) { this.name = n; return this; };

function Dog(name) {
  Animal.call(this, name);
  this.sound = "woof";
}
Dog.prototype = new Animal("proto");
Dog.prototype.constructor = Dog;
Dog.prototype.fetch = function () { return this.name + " fetches"; };

var a = new Animal("cat"), d = new Dog("rex");
print(a.speak(), d.speak(), d.fetch());
print(d instanceof Dog, d instanceof Animal, a instanceof Dog, d.constructor === Dog);
print(d.rename("max").speak(), d.name);

// A method taken off its object and called plainly sees the global object.
var who = { me: function () { return this; } };
var f = who.me;
print(who.me() === who, f() === this);

// this at program level is the global object.
var top = 10;
print(this.top, this === this);

// A constructor that returns an object gives that object; a primitive is ignored.
function Maker() { this.x = 1; return { y: 2 }; }
function Plain() { this.x = 3; return 4; }
print(new Maker().x, new Maker().y, new Plain().x);

// new with no argument list, and new on a member expression.
var ns = { K: function () { this.k = "made"; } };
print(new ns.K().k, (new Animal).name);

// call and apply with an explicit receiver.
function show(a, b) { return this.tag + a + b; }
print(show.call({ tag: "c" }, 1, 2), show.apply({ tag: "a" }, [3, 4]));

// Methods that call methods through this, and a counter kept on the prototype.
function Counter() { this.n = 0; }
Counter.prototype.inc = function () { this.n++; Counter.prototype.total++; return this; };
Counter.prototype.total = 0;
var c1 = new Counter(), c2 = new Counter();
c1.inc().inc(); c2.inc();
print(c1.n, c2.n, Counter.prototype.total, c1.hasOwnProperty("n"), c1.hasOwnProperty("inc"));

// Native constructors through new.
print(new Array(3).length, new String("ab").length, new Date(0).getTime());
