#!/usr/bin/env perl
# Fails when two sources of one target define the same name in an unnamed namespace.
#
# Each target compiles its sources in unity batches: two such names in one batch break the build,
# and only the batch boundaries keep apart the ones that do not, until a source is added. Overloads
# count as well: in one batch they would compile, and a call would quietly reach another file's
# function.
#
# Usage: check-unnamed-namespaces.pl MANIFEST
#        check-unnamed-namespaces.pl --names FILE.cpp...   (prints the names a source defines)
# MANIFEST has a line "TARGET<TAB>SOURCE" per source (CMake writes it into the build folder as
# unnamed-namespace-sources.txt). Only perl-base is used.
use strict;
use warnings;

# Text with comments, string and character literals and preprocessor lines blanked out (newlines
# kept, so that line numbers still hold).
sub strip_source {
    my ($text) = @_;
    my $out = '';
    my $n = length $text;
    my $i = 0;
    my $lineStart = 1;
    while ($i < $n) {
        my $c = substr($text, $i, 1);
        if ($lineStart && $c eq '#') {
            # A directive runs to the end of the line, longer with backslash continuations.
            while ($i < $n) {
                my $d = substr($text, $i, 1);
                if ($d eq "\n") {
                    last unless $i > 0 && substr($text, $i - 1, 1) eq "\\";
                    $out .= "\n";
                }
                ++$i;
            }
            next;
        }
        if ($c eq "\n") {
            $out .= $c;
            $lineStart = 1;
            ++$i;
            next;
        }
        $lineStart = 0 unless $c =~ /[ \t]/;
        my $two = substr($text, $i, 2);
        if ($two eq '//') {
            $i = index($text, "\n", $i);
            $i = $n if $i < 0;
            next;
        }
        if ($two eq '/*') {
            my $end = index($text, '*/', $i + 2);
            $end = $n - 2 if $end < 0;
            $out .= "\n" x (substr($text, $i, $end + 2 - $i) =~ tr/\n//);
            $i = $end + 2;
            next;
        }
        if ($c eq 'R' && substr($text, $i) =~ /^R"([^(\s]*)\(/ && ($i == 0 || substr($text, $i - 1, 1) !~ /\w/ || substr($text, $i - 1, 1) =~ /[uL8]/)) {
            my $close = ')' . $1 . '"';
            my $end = index($text, $close, $i);
            $end = $n - length($close) if $end < 0;
            $out .= '""' . ("\n" x (substr($text, $i, $end + length($close) - $i) =~ tr/\n//));
            $i = $end + length($close);
            next;
        }
        if ($c eq '"' || ($c eq "'" && !($i > 0 && substr($text, $i - 1, 1) =~ /[0-9a-fA-F]/))) {
            # A digit separator (1'000) is no character literal.
            my $j = $i + 1;
            while ($j < $n) {
                my $d = substr($text, $j, 1);
                if ($d eq "\\") { $j += 2; next; }
                last if $d eq $c || $d eq "\n";
                ++$j;
            }
            $out .= $c . $c;
            $i = $j + 1;
            next;
        }
        $out .= $c;
        ++$i;
    }
    return $out;
}

# Removes what is enclosed in the bracket pairs given, nested (e.g. template arguments).
sub drop_enclosed {
    my ($text, $open, $close) = @_;
    my $out = '';
    my $depth = 0;
    for my $c (split //, $text) {
        if ($c eq $open) { ++$depth; next; }
        if ($c eq $close && $depth > 0) { --$depth; next; }
        $out .= $c if $depth == 0;
    }
    return $out;
}

# Functions that libraries find by name, overloaded for each type (GoogleTest's PrintTo, Qt's
# qHash, operators): they collide only for the same type, so they are keyed by their first
# parameter's type.
my %overloadedByType = map { $_ => 1 } qw(PrintTo qHash swap);

sub by_first_parameter {
    my ($name, $decl) = @_;
    my ($params) = $decl =~ /\Q$name\E\s*\(([^,)]*)/;
    my $type = $params // '';
    $type =~ s/\b(?:const|volatile)\b//g;
    $type =~ s/[&*]+/ /g;
    $type =~ s/\s+\w+\s*$// if $type =~ /\w\s+\w+\s*$/;    # the parameter's name
    $type =~ s/\s+//g;
    return ("$name($type)");
}

# The names one declaration at namespace level defines. $body is true when a brace follows it.
sub declared_names {
    my ($decl, $body) = @_;
    $decl =~ s/\[\[.*?\]\]//gs;
    $decl =~ s/\s+/ /g;
    $decl =~ s/^\s+|\s+$//g;
    return () if $decl eq '';
    # template <...> heads, then anything inside angle brackets (which may hold parentheses).
    while ($decl =~ s/^template\s*<//) {
        my $depth = 1;
        my $k = 0;
        while ($k < length $decl && $depth > 0) {
            my $c = substr($decl, $k++, 1);
            ++$depth if $c eq '<';
            --$depth if $c eq '>';
        }
        $decl = substr($decl, $k);
        $decl =~ s/^\s+//;
    }
    return () if $decl =~ /^(?:static_assert|using namespace)\b/;
    return () if $decl =~ /^using\s+[\w:]+::\w+$/;    # a using-declaration brings a name in
    return ($1) if $decl =~ /^using\s+(\w+)\s*=/;
    return ($1) if $decl =~ /^namespace\s+(\w+)\s*=/;
    if ($decl =~ /^typedef\b/) {
        my $d = drop_enclosed($decl, '(', ')');
        return $d =~ /(\w+)\s*(?:\[[^\]]*\])*$/ ? ($1) : ();
    }
    if ($decl =~ /^(?:(?:const|constexpr|static|inline)\s+)*(?:enum\s+(?:class|struct)|enum|struct|class|union)\s+(\w+)\s*(?:final\s*)?(?::(.*))?$/) {
        # A declaration without a body defines nothing.
        return $body ? ($1) : ();
    }
    return () if $decl =~ /^(?:enum|struct|class|union)\s*$/;    # unnamed: its members count
    # GoogleTest's macros define classes named after both their first arguments; other macro
    # calls are not read.
    return ("$1.$2") if $decl =~ /^(?:TEST|TEST_F|TEST_P|TYPED_TEST)\s*\(\s*(\w+)\s*,\s*(\w+)/;
    return ("$1/$2") if $decl =~ /^INSTANTIATE_(?:TYPED_)?TEST_SUITE_P\s*\(\s*(\w+)\s*,\s*(\w+)/;
    return () if $decl =~ /^[A-Z][A-Z0-9_]*\s*\(/;

    my $d = drop_enclosed($decl, '<', '>');
    my $eq = index($d, '=');
    my $paren = index($d, '(');
    if ($d =~ /\boperator\s*(\(\)|\[\]|[^\s(]+)\s*\(/) {
        return by_first_parameter("operator$1", $d);
    }
    if ($paren >= 0 && ($eq < 0 || $paren < $eq)) {
        # A function (or a variable initialised in parentheses): the name before the first one.
        my $head = substr($d, 0, $paren);
        return () if $head =~ /::\s*~?\w+\s*$/;    # a member of a class defined here
        return () unless $head =~ /(\w+)\s*$/;
        return $overloadedByType{$1} ? by_first_parameter($1, $d) : ($1);
    }
    # Variables: every declarator of the list, initialisers dropped.
    my $list = drop_enclosed(drop_enclosed(drop_enclosed($d, '(', ')'), '{', '}'), '[', ']');
    my @names;
    for my $part (split /,/, $list) {
        $part =~ s/=.*//s;
        push @names, $1 if $part =~ /(\w+)\s*$/;
    }
    return @names;
}

# Name => first line, for the names the source defines in unnamed namespaces (keyed with the named
# namespaces around them).
sub unnamed_names {
    my ($path) = @_;
    open(my $fh, '<', $path) or die "$path: $!\n";
    local $/;
    my $text = strip_source(scalar <$fh>);
    close $fh;

    my %names;
    # Scopes: [kind, name, line, text] with kind ns (name '' when unnamed), enum (unscoped, its
    # enumerators are names of the enclosing namespace), other.
    my @scopes = (['ns', 'global']);
    my $stmt = '';
    my $stmtLine = 1;
    my $line = 1;
    my $afterBody = 0;

    my $inUnnamed = sub {
        for my $s (@scopes) { return 1 if $s->[0] eq 'ns' && $s->[1] eq ''; }
        return 0;
    };
    my $key = sub {
        my ($name) = @_;
        my @path = map { $_->[1] } grep { $_->[0] eq 'ns' && $_->[1] ne 'global' } @scopes;
        return join('::', map { $_ eq '' ? '(unnamed)' : $_ } @path, $name);
    };
    my $add = sub {
        my ($name, $at) = @_;
        my $k = $key->($name);
        $names{$k} //= $at;
    };

    for my $c (split //, $text) {
        my $top = $scopes[-1];
        if ($c eq "\n") {
            ++$line;
            $stmt .= ' ' if $top->[0] eq 'ns';
            $top->[3] .= ' ' if $top->[0] eq 'enum';
            next;
        }
        if ($top->[0] eq 'ns') {
            if ($c eq '{') {
                if ($stmt =~ /\bnamespace\s*$/ && $stmt !~ /\(/) {
                    push @scopes, ['ns', ''];
                } elsif ($stmt =~ /^\s*(?:inline\s+)?namespace\s+([\w:]+)\s*$/) {
                    # a::b opens both and closes with one brace.
                    push @scopes, ['ns', $1];
                } elsif ($stmt =~ /^\s*extern\s*""\s*$/) {
                    push @scopes, ['link', ''];
                } else {
                    if ($inUnnamed->()) { $add->($_, $stmtLine) for declared_names($stmt, 1); }
                    my $unscopedEnum = $stmt =~ /^\s*enum\b(?!\s+(?:class|struct)\b)/;
                    # A function body ends its statement; a class body or an initialiser is ended by ';'.
                    my $function = $stmt !~ /=/ && $stmt =~ /\)[\s\w:&<>*-]*$/;
                    push @scopes, [$unscopedEnum ? 'enum' : 'other', '', $line, '', $function];
                }
                $stmt = '';
                $afterBody = 0;
                next;
            }
            if ($c eq '}') {
                pop @scopes if @scopes > 1;
                # Nested namespaces opened as a::b close together.
                $stmt = '';
                next;
            }
            if ($c eq ';') {
                if ($inUnnamed->() && !$afterBody) { $add->($_, $stmtLine) for declared_names($stmt, 0); }
                elsif ($inUnnamed->() && $stmt =~ /\w/) {
                    # struct S { ... } instance;
                    $add->($1, $stmtLine) if $stmt =~ /(\w+)\s*$/;
                }
                $stmt = '';
                $afterBody = 0;
                next;
            }
            $stmtLine = $line if $stmt !~ /\S/;
            $stmt .= $c;
            next;
        }
        if ($top->[0] eq 'link') {
            # extern "C" { ... }: its declarations are global.
            if ($c eq '}') { pop @scopes; next; }
            if ($c eq '{') { push @scopes, ['other', '', $line, '']; next; }
            next;
        }
        # Inside a body or an initialiser: only braces matter.
        if ($c eq '{') {
            push @scopes, ['other', '', $line, ''];
            next;
        }
        if ($c eq '}') {
            my $closed = pop @scopes;
            if ($closed->[0] eq 'enum' && $inUnnamed->()) {
                for my $e (split /,/, drop_enclosed($closed->[3], '(', ')')) {
                    $add->($1, $closed->[2]) if $e =~ /^\s*(\w+)/;
                }
            }
            if ($scopes[-1][0] eq 'ns') {
                $afterBody = !$closed->[4];
                $stmt = '';
            }
            next;
        }
        $top->[3] .= $c if $top->[0] eq 'enum';
    }
    return \%names;
}

if (@ARGV && $ARGV[0] eq '--names') {
    shift @ARGV;
    for my $path (@ARGV) {
        my $names = unnamed_names($path);
        print "$path:$names->{$_}: $_\n" for sort { $names->{$a} <=> $names->{$b} } keys %$names;
    }
    exit 0;
}

die "usage: $0 MANIFEST | --names FILE...\n" unless @ARGV == 1;
my $manifest = $ARGV[0];
open(my $mf, '<', $manifest) or die "$manifest: $!\n";
my %sources;    # target => [sources]
while (my $row = <$mf>) {
    chomp $row;
    next if $row eq '';
    my ($target, $source) = split /\t/, $row, 2;
    die "$manifest: no TARGET<TAB>SOURCE line: $row\n" unless defined $source;
    push @{$sources{$target}}, $source;
}
close $mf;
die "$manifest: no sources listed\n" unless %sources;

my %cache;
my $collisions = 0;
my $files = 0;
for my $target (sort keys %sources) {
    my %seen;    # name => [source:line ...]
    my %listed;
    for my $source (@{$sources{$target}}) {
        next if $listed{$source}++;
        my $names = $cache{$source} //= unnamed_names($source);
        ++$files;
        push @{$seen{$_}}, "$source:$names->{$_}" for keys %$names;
    }
    for my $name (sort keys %seen) {
        my @at = @{$seen{$name}};
        next if @at < 2;
        ++$collisions;
        print "$target: '$name' is defined in an unnamed namespace of " . scalar(@at) . " sources:\n";
        print "    $_\n" for sort @at;
    }
}
if ($collisions) {
    print "$collisions name(s) collide. Give each one home (a shared helper where they mean the same, a distinct name where they differ).\n";
    exit 1;
}
print "No name is defined in an unnamed namespace of two sources of one target (" . scalar(keys %sources) . " targets, $files sources).\n";
exit 0;
